// Every input of the expansion comes from the fuzz data: the comment line, the name, the
// gender, the ten shortcut words, the extra space text and the report text.
#include "common/text.h"
#include "compose/expand.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace quillon;

namespace {

// The length the working text reaches before trimming. Words that each hold the next
// shortcut multiply one another, so a few hundred bytes of input can ask for terabytes of
// output; such inputs are skipped rather than allowed to exhaust memory.
double ExpandedLength(const std::string& comment, const std::string& name, Gender gender,
                      const ShortcutTable& words) {
    if (gender == Gender::None)
        return 0;
    std::array<double, 256> count{};
    for (unsigned char c : comment)
        ++count[c];
    double length = static_cast<double>(comment.size());
    for (std::size_t i = 0; i < kShortcutChars.size(); ++i) {
        const std::string& word = gender == Gender::Male ? words.Male(i) : words.Female(i);
        const auto from = static_cast<unsigned char>(kShortcutChars[i]);
        const double n = count[from];
        length += n * (static_cast<double>(word.size()) - 1);
        count[from] = 0;
        for (unsigned char c : word)
            count[c] += n;
    }
    return length + count[static_cast<unsigned char>('#')] * (static_cast<double>(name.size()) - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto gender = static_cast<Gender>(in.ConsumeIntegralInRange<int>(0, 2));
    std::string extraSpace;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        extraSpace = kExtraSpaceOff;
        break;
    case 1:
        extraSpace = kExtraSpaceOn;
        break;
    default:
        extraSpace = in.ConsumeRandomLengthString(4);
        break;
    }
    ShortcutTable words;
    for (std::string& word : words.words)
        word = in.ConsumeRandomLengthString(32);
    const std::string name = in.ConsumeRandomLengthString(32);
    const std::string report = in.ConsumeRandomLengthString(32);
    const std::string comment = in.ConsumeRemainingBytesAsString();

    const double length = ExpandedLength(comment, name, gender, words);
    if (length > (1 << 22))
        return 0;

    const std::string result = ExpandShortcuts(comment, name, gender, words, extraSpace, report);
    const std::string after =
        ExpandShortcutsAfter(comment, name, gender, words, extraSpace, report.empty(),
                             report.empty() ? '\0' : report.back());
    FUZZ_CHECK(result == after);
    FUZZ_CHECK(static_cast<double>(result.size()) <= length + 2);

    // Never a trailing blank: the result is empty, the joining space alone, or ends in text.
    FUZZ_CHECK(result.empty() || result == " " || !IsBlank(result.back()));
    if (gender == Gender::None)
        FUZZ_CHECK(result == (report.empty() ? "" : " "));
    if (report.empty() && !result.empty())
        FUZZ_CHECK(!IsLowerAscii(result[0]));
    // The joint with the report, as its table gives it, against the text alone.
    const std::string alone = ExpandShortcuts(comment, name, gender, words, extraSpace, "");
    if (report.empty()) {
        FUZZ_CHECK(result == alone);
    } else if (alone.empty()) {
        FUZZ_CHECK(result == " ");
    } else if (report.back() == '\n') {
        FUZZ_CHECK(result == alone);
    } else if (report.back() == '.') {
        FUZZ_CHECK(result == (extraSpace == kExtraSpaceOn ? "  " : " ") + alone);
    } else {
        FUZZ_CHECK(result.size() == alone.size() + 1 && result[0] == ' ');
        FUZZ_CHECK(result.compare(2, std::string::npos, alone, 1, std::string::npos) == 0);
        FUZZ_CHECK(CapitaliseChar(result[1]) == alone[0]);
    }

    // A letter a to z never follows a full stop and spaces.
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i] != '.')
            continue;
        std::size_t j = i + 1;
        while (j < result.size() && result[j] == ' ')
            ++j;
        FUZZ_CHECK(j == result.size() || !IsLowerAscii(result[j]));
    }
    return 0;
}

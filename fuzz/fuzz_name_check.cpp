// The name and pronoun check on any report, name and class list: each finding is one the report
// bears out, in the promised order, and each reads as a sentence.
#include "common/text.h"
#include "compose/name_check.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace quillon;

namespace {

// Lowers A to Z only, so 'A' (65) becomes 'a' (97) and the bytes of accented UTF-8 letters stay as
// they are.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Gives "Ann" for "Ann Lee" and the whole text when it has no blank. A leading blank would give an
// empty word, so callers pass trimmed text. The result points into the caller's characters.
std::string_view FirstWord(std::string_view s) {
    const auto blank = std::find_if(s.begin(), s.end(), IsBlank);
    return s.substr(0, static_cast<std::size_t>(blank - s.begin()));
}

// Findings are compared with these lists exactly, so a pronoun finding must carry its word in
// lower case.
constexpr std::array<std::string_view, 4> kMale = {"he", "him", "his", "himself"};
constexpr std::array<std::string_view, 4> kFemale = {"she", "her", "hers", "herself"};

bool In(const std::array<std::string_view, 4>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto gender = static_cast<Gender>(in.ConsumeIntegralInRange<int>(0, 3));
    const int count = in.ConsumeIntegralInRange<int>(0, 8);
    const std::string name = in.ConsumeRandomLengthString(32);
    std::vector<std::string> classNames;
    for (int i = 0; i < count; ++i)
        classNames.push_back(in.ConsumeRandomLengthString(24));
    const std::string report = in.ConsumeRemainingBytesAsString();

    const std::vector<NameFinding> findings =
        CheckNamesAndPronouns(report, name, gender, classNames);
    const std::string_view trimmed = Trim(name);
    const std::string lowerReport = Lower(report);

    // The stage only rises: another student or a missing name needs stage 0, so the name can be
    // reported missing once at most, and neither kind may follow a pronoun.
    int stage = 0; // other students, then the missing name, then pronouns
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const NameFinding& f = findings[i];
        FUZZ_CHECK(!f.word.empty());
        // A word may come back under a different kind, but not twice under the same one.
        for (std::size_t j = 0; j < i; ++j)
            FUZZ_CHECK(findings[j].kind != f.kind || findings[j].word != f.word);
        switch (f.kind) {
        case NameFindingKind::OtherStudent: {
            FUZZ_CHECK(stage == 0);
            FUZZ_CHECK(std::find(classNames.begin(), classNames.end(), f.otherStudent) !=
                       classNames.end());
            const std::string_view listed = Trim(f.otherStudent);
            FUZZ_CHECK(f.word == listed || f.word == FirstWord(listed));
            // The search minds case here, while pronouns are looked for in the lowered report,
            // where "He" counts as "he".
            FUZZ_CHECK(report.find(f.word) != std::string::npos);
            // For a student "Ann Lee", neither "ann lee" nor "ann" may be reported as somebody
            // else, whatever the case.
            FUZZ_CHECK(Lower(f.word) != Lower(trimmed) &&
                       Lower(f.word) != Lower(FirstWord(trimmed)));
            break;
        }
        case NameFindingKind::NameMissing:
            FUZZ_CHECK(stage == 0);
            stage = 1;
            FUZZ_CHECK(f.word == trimmed);
            break;
        case NameFindingKind::OtherPronoun:
            stage = 2;
            FUZZ_CHECK(f.otherStudent.empty());
            FUZZ_CHECK(lowerReport.find(f.word) != std::string::npos);
            // A gender outside these three matches no branch, so any pronoun finding for it breaks
            // the property.
            FUZZ_CHECK((gender == Gender::Female && In(kMale, f.word)) ||
                       (gender == Gender::Male && In(kFemale, f.word)) ||
                       (gender == Gender::They && (In(kMale, f.word) || In(kFemale, f.word))));
            break;
        }
        const std::string said = DescribeNameFinding(f, name, gender);
        FUZZ_CHECK(said.size() > f.word.size() && said.back() == '.');
        FUZZ_CHECK(said.find(f.word) != std::string::npos);
    }
    // Looking at the front is enough, since the stage check above lets no other kind come before
    // another student.
    if (classNames.empty())
        FUZZ_CHECK(findings.empty() || findings.front().kind != NameFindingKind::OtherStudent);

    // Adding the name clears the missing-name finding.
    const bool missing = std::any_of(findings.begin(), findings.end(), [](const NameFinding& f) {
        return f.kind == NameFindingKind::NameMissing;
    });
    if (missing) {
        // The first word alone must count as the name, and the space keeps it apart from the
        // report's last word. It is not empty here, because the missing-name finding held the
        // trimmed name and had a non-empty word.
        const std::vector<NameFinding> again =
            CheckNamesAndPronouns(report + " " + std::string(FirstWord(trimmed)), name, gender,
                                  std::vector<std::string>{});
        FUZZ_CHECK(std::none_of(again.begin(), again.end(), [](const NameFinding& f) {
            return f.kind == NameFindingKind::NameMissing;
        }));
    }
    return 0;
}

// The they/them expansion: the agreement changes only letters, leaves no "^ is" behind, and the
// expansion for They is the male expansion of the agreed comment with the they/them words.
#include "compose/agreement.h"
#include "compose/expand.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillon;

namespace {

std::string WithoutLetters(std::string_view s) {
    std::string out;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            out.push_back(c);
    return out;
}

bool EndsWordAt(std::string_view s, std::size_t pos) {
    return pos == s.size() || s[pos] == ' ' || s[pos] == '.' || s[pos] == ',';
}

// "^" and spaces then word, ending at a space, full stop, comma or the end.
bool SubjectThenWord(std::string_view s, std::string_view word) {
    for (std::size_t i = s.find('^'); i != std::string_view::npos; i = s.find('^', i + 1)) {
        std::size_t j = i + 1;
        while (j < s.size() && s[j] == ' ')
            ++j;
        if (j > i + 1 && s.compare(j, word.size(), word) == 0 && EndsWordAt(s, j + word.size()))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool ownWords = in.ConsumeBool();
    const std::string extraSpace = in.ConsumeBool() ? kExtraSpaceOn : kExtraSpaceOff;
    TheyWords they;
    if (ownWords) {
        // Short words: a word holding later shortcuts multiplies the text at each step.
        they.their = in.ConsumeRandomLengthString(6);
        they.they = in.ConsumeRandomLengthString(6);
        they.them = in.ConsumeRandomLengthString(6);
    }
    const std::string name = in.ConsumeRandomLengthString(16);
    const std::string report = in.ConsumeRandomLengthString(16);
    const std::string comment = in.ConsumeRemainingBytesAsString();

    const std::string agreed = AgreeWithThey(comment);
    FUZZ_CHECK(WithoutLetters(agreed) == WithoutLetters(comment));
    for (char c : {'~', '^', '*', '<', '>', '#'})
        FUZZ_CHECK(std::count(agreed.begin(), agreed.end(), c) ==
                   std::count(comment.begin(), comment.end(), c));
    if (comment.find('^') == std::string::npos && comment.find("*self") == std::string::npos)
        FUZZ_CHECK(agreed == comment);
    for (std::string_view he : {"is", "was", "has", "does", "isn't", "doesn't"})
        FUZZ_CHECK(!SubjectThenWord(agreed, he));
    for (std::size_t i = agreed.find("^'s"); i != std::string::npos; i = agreed.find("^'s", i + 1))
        FUZZ_CHECK(!EndsWordAt(agreed, i + 3));

    // They is the male expansion of the agreed comment with the they/them words, `<` and `>`
    // standing for themselves.
    const ShortcutTable asMale = {{they.their, "", they.they, "", they.them, "", "<", "", ">", ""}};
    const std::string expanded = ExpandShortcuts(
        comment, name, Gender::They, ShortcutTable::Defaults(), extraSpace, report, they);
    FUZZ_CHECK(expanded == ExpandShortcuts(agreed, name, Gender::Male, asMale, extraSpace, report));
    FUZZ_CHECK(expanded == ExpandShortcutsAfter(
                               comment, name, Gender::They, ShortcutTable::Defaults(), extraSpace,
                               report.empty(), report.empty() ? '\0' : report.back(), they));

    // The they/them words play no part in the male and female expansions.
    for (const Gender g : {Gender::Male, Gender::Female})
        FUZZ_CHECK(ExpandShortcuts(comment, name, g, ShortcutTable::Defaults(), extraSpace, report,
                                   they) == ExpandShortcuts(comment, name, g,
                                                            ShortcutTable::Defaults(), extraSpace,
                                                            report));
    return 0;
}

/*
 * Turns a bank comment into text ready to append to a report. ExpandShortcuts boils the report
 * down to whether it is empty and its last byte, then hands over to ExpandShortcutsAfter, which
 * puts the words in, trims, sets capitals and adds the joining spaces. Capitals come after the
 * words, so a word put in at the start of a sentence gets one too.
 */
#include "compose/expand.h"

#include "common/text.h"
#include "compose/agreement.h"

namespace quillon {

namespace {

std::string ReplaceAll(std::string_view text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == from)
            out.append(to);
        else
            out.push_back(c);
    }
    return out;
}

} // namespace

std::string ExpandShortcuts(std::string_view commentLine, std::string_view studentName,
                            Gender gender, const ShortcutTable& words, std::string_view extraSpace,
                            std::string_view reportText, const TheyWords& they) {
    return ExpandShortcutsAfter(commentLine, studentName, gender, words, extraSpace,
                                reportText.empty(), reportText.empty() ? '\0' : reportText.back(),
                                they);
}

std::string ExpandShortcutsAfter(std::string_view commentLine, std::string_view studentName,
                                 Gender gender, const ShortcutTable& words,
                                 std::string_view extraSpace, bool reportEmpty, char lastChar,
                                 const TheyWords& they) {
    std::string text;
    if (gender == Gender::They) {
        // The verbs agree while `^` still marks their subject.
        text = AgreeWithThey(commentLine);
        text = ReplaceAll(text, '~', they.their);
        text = ReplaceAll(text, '^', they.they);
        text = ReplaceAll(text, '*', they.them);
    } else if (gender == Gender::Male || gender == Gender::Female) {
        text = std::string(commentLine);
        // Each pass rereads the whole text, so a shortcut character inside a word already put in
        // is replaced by a later pass.
        for (std::size_t i = 0; i < kShortcutChars.size(); ++i) {
            const std::string& word = gender == Gender::Male ? words.Male(i) : words.Female(i);
            text = ReplaceAll(text, kShortcutChars[i], word);
        }
    }
    // The name goes in last, so other shortcut characters in it stay as typed.
    text = ReplaceAll(text, '#', studentName);
    text.resize(TrimRight(text).size());

    // With nothing left to join, the report's last character plays no part.
    const bool hasPrevious = !text.empty() && !reportEmpty;
    const char previous = hasPrevious ? lastChar : '\0';

    if (!text.empty() && (reportEmpty || previous == '.' || previous == '\n'))
        text[0] = CapitaliseChar(text[0]);

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '.')
            continue;
        std::size_t j = i + 1;
        while (j < text.size() && text[j] == ' ')
            ++j;
        if (j < text.size())
            text[j] = CapitaliseChar(text[j]);
    }

    std::string prefix;
    if (!reportEmpty && previous != '\n')
        prefix = " ";
    // After a full stop the report gets two spaces with the setting on and one with it off.
    if (extraSpace == kExtraSpaceOn && previous == '.')
        prefix += " ";
    return prefix + text;
}

} // namespace quillon

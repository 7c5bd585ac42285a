// Turning a comment line into report text for one student.
#pragma once

#include "common/types.h"

#include <string>
#include <string_view>

namespace quillon {

// Returns the text to append to the report: gender words and the name put in, trailing blanks
// removed, capitals after full stops, and the spaces that join it to the report text.
// For They, `~`, `^` and `*` take the words of `they`, the verbs after `^` agree with it, and
// `<` and `>`, which have only a male and a female word, stand for themselves.
std::string ExpandShortcuts(std::string_view commentLine, std::string_view studentName,
                            Gender gender, const ShortcutTable& words, std::string_view extraSpace,
                            std::string_view reportText, const TheyWords& they = {});

// The same, given only what it reads of the report: whether it is empty and its last byte.
std::string ExpandShortcutsAfter(std::string_view commentLine, std::string_view studentName,
                                 Gender gender, const ShortcutTable& words,
                                 std::string_view extraSpace, bool reportEmpty, char lastChar,
                                 const TheyWords& they = {});

} // namespace quillon

// Keeping a sentence written for one student as a comment line for any student: the student's
// name becomes `#` and their pronouns the shortcut characters, so the line reads right again
// when it is chosen for someone else.
#pragma once

#include "common/types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The student the sentence was written for, and the words that stand for the shortcuts.
struct SentenceStudent {
    std::string name; // as the name box holds it: first name, or first name and surname
    // The student's other names a class knows (the full name, the preferred name, the
    // surname), which a sentence may use as well as the one in the name box.
    std::vector<std::string> otherNames;
    Gender gender = Gender::None;
    ShortcutTable words = ShortcutTable::Defaults();
    TheyWords they;
    // The verbs' agreement the expansion makes for they/them (AgreeWithThey), to be undone; the
    // verbs are left as written without it.
    std::function<std::string(std::string_view)> theyAgreement;
};

// The sentence as a comment line: the name (whole, first or surname, "Amelia's" as "#'s") as
// `#`; the gender's words for `~`, `^`, `*`, `<` and `>` as those characters (for a student of
// no gender, the words of both), "himself" and the like as "*self"; for they/them, the verbs
// that agree with "they" back in the form that the expansion turns into it again. A word that
// stands for both `~` and `*` ("her") is taken by the word after it.
std::string GeneraliseSentence(std::string_view sentence, const SentenceStudent& student);

// Where the sentence around a place in the text starts and ends (bytes, UTF-8): from after the
// end of the sentence before it, or the start of its line, to its full stop, question or
// exclamation mark with any closing quotation mark or bracket, or the end of its line; blanks
// at either end left out. A place just after a sentence's last mark is in that sentence.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};
TextSpan SentenceAt(std::string_view text, std::size_t at);

} // namespace quillon

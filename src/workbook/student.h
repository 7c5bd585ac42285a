// A student of a class as the workbook keeps one: a name and a gender letter.
#pragma once

#include "common/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The class list's letters m and f, and x, which school systems use for neither; Blank when
// none is given.
enum class GenderLetter : char { Blank = 0, Male = 'm', Female = 'f', X = 'x' };

// "m", "f", "x" or "".
std::string_view GenderLetterText(GenderLetter letter);

// The inverse of GenderLetterText, taking either case; anything else gives nothing.
std::optional<GenderLetter> ParseGenderLetter(std::string_view text);

// x is They, which the window selects only while they/them is offered.
Gender ToGender(GenderLetter letter);
GenderLetter ToGenderLetter(Gender gender);

struct ClassStudent {
    std::string name;
    GenderLetter gender = GenderLetter::Blank;

    bool operator==(const ClassStudent& o) const { return name == o.name && gender == o.gender; }
};

// The student as a line of the class list panel: "Harry Jones, m", or the name alone when the
// letter is blank. A comma would end the name on reading, so each one in the name becomes a
// blank.
std::string ClassListLine(const ClassStudent& student);

} // namespace quillon

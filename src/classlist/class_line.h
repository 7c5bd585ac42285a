// Reading one line of a pasted class list: a name, a comma and a gender letter.
#pragma once

#include "common/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

struct Student {
    std::string name;
    Gender gender = Gender::None;

    bool operator==(const Student& o) const { return name == o.name && gender == o.gender; }
};

// Empty (no student) for a line that is blank after trimming. The letter x stands for They only
// while they/them is offered; otherwise it is a letter like any other and gives no gender.
std::optional<Student> ReadClassLine(std::string_view line, bool theyOffered = false);

// The name box tidied when the user leaves it: trimmed with its first letter raised; a name of
// blanks only is left as it was (returned unchanged).
std::string TidyName(std::string_view name);

} // namespace quillon

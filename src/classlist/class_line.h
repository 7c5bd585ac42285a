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

// Empty (no student) for a line that is blank after trimming.
std::optional<Student> ReadClassLine(std::string_view line);

// The name box tidied when the user leaves it: trimmed with its first letter raised; a name of
// blanks only is left as it was (returned unchanged).
std::string TidyName(std::string_view name);

} // namespace quillon

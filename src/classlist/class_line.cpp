/*
 * Turns raw text from a class list or the name box into tidy values: a list line becomes a name
 * with a gender, and a single name is trimmed and capitalised.
 */
#include "classlist/class_line.h"

#include "common/text.h"

namespace quillon {

std::optional<Student> ReadClassLine(std::string_view line, bool theyOffered) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty())
        return std::nullopt;

    Student student;
    const std::size_t comma = trimmed.find(',');
    if (comma == std::string_view::npos) {
        student.name = std::string(trimmed);
        return student;
    }

    // Everything after the first comma must be just the letter: "Ann, f" gives Female, while "Ann,
    // f, 7" compares "F, 7" and keeps Gender::None.
    std::string genderPart(trimmed.substr(comma + 1));
    for (char& c : genderPart)
        c = CapitaliseChar(c);
    const std::string_view gender = Trim(genderPart);
    if (gender == "F")
        student.gender = Gender::Female;
    else if (gender == "M")
        student.gender = Gender::Male;
    else if (gender == "X" && theyOffered)
        student.gender = Gender::They;

    student.name = CapitaliseFirst(std::string(Trim(trimmed.substr(0, comma))));
    return student;
}

std::string TidyName(std::string_view name) {
    const std::string_view trimmed = Trim(name);
    if (trimmed.empty())
        return std::string(name);
    return CapitaliseFirst(std::string(trimmed));
}

} // namespace quillon

/*
 * Converts a student's gender between the letter the workbook keeps, its text form and the Gender
 * the rest of the program uses, and formats a student as one class list line. The functions keep
 * no state, and ClassListLine gets its letter through GenderLetterText.
 */
#include "workbook/student.h"

namespace quillon {

std::string_view GenderLetterText(GenderLetter letter) {
    switch (letter) {
    case GenderLetter::Male:
        return "m";
    case GenderLetter::Female:
        return "f";
    case GenderLetter::X:
        return "x";
    case GenderLetter::Blank:
        break;
    }
    // Blank, and a value outside the enum, give the empty text, which ParseGenderLetter reads back
    // as Blank.
    return "";
}

std::optional<GenderLetter> ParseGenderLetter(std::string_view text) {
    if (text.empty())
        return GenderLetter::Blank;
    if (text.size() != 1)
        return std::nullopt;
    switch (text[0]) {
    case 'm':
    case 'M':
        return GenderLetter::Male;
    case 'f':
    case 'F':
        return GenderLetter::Female;
    case 'x':
    case 'X':
        return GenderLetter::X;
    default:
        return std::nullopt;
    }
}

Gender ToGender(GenderLetter letter) {
    switch (letter) {
    case GenderLetter::Male:
        return Gender::Male;
    case GenderLetter::Female:
        return Gender::Female;
    case GenderLetter::X:
        return Gender::They;
    default:
        return Gender::None;
    }
}

GenderLetter ToGenderLetter(Gender gender) {
    switch (gender) {
    case Gender::Male:
        return GenderLetter::Male;
    case Gender::Female:
        return GenderLetter::Female;
    case Gender::They:
        return GenderLetter::X;
    case Gender::None:
        break;
    }
    return GenderLetter::Blank;
}

std::string ClassListLine(const ClassStudent& student) {
    std::string line = student.name;
    // Runs before the separator is added, so the only comma left is the one before the letter:
    // "Jones, Harry" with Male gives "Jones  Harry, m", with two blanks. Line breaks go too,
    // keeping the student on one line.
    for (char& c : line)
        if (c == ',' || c == '\r' || c == '\n')
            c = ' ';
    const std::string_view letter = GenderLetterText(student.gender);
    if (!letter.empty()) {
        line += ", ";
        line += letter;
    }
    return line;
}

} // namespace quillon

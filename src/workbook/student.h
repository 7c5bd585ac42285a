// A student of a class as the workbook keeps one: the full name and the gender letter, and the
// school's record of them: forename, surname, preferred name, the school's ID and the import's
// other columns.
#pragma once

#include "common/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The import's other columns, by their headings, in the export's order.
using StudentFields = std::vector<std::pair<std::string, std::string>>;

struct StudentRecord {
    std::string forename;
    std::string surname;
    std::string preferred; // the first name the student goes by, "" when the forename
    std::string schoolId;  // admission or registration number, "" when none was imported
    StudentFields fields;

    bool operator==(const StudentRecord& o) const {
        return forename == o.forename && surname == o.surname && preferred == o.preferred &&
               schoolId == o.schoolId && fields == o.fields;
    }
    bool operator!=(const StudentRecord& o) const { return !(*this == o); }
};

struct ClassStudent {
    std::string name; // the full name: Class Reports and the exports head a report with it
    GenderLetter gender = GenderLetter::Blank;
    StudentRecord record{};

    bool operator==(const ClassStudent& o) const {
        return name == o.name && gender == o.gender && record == o.record;
    }
};

// Which name `#`, the name box and the class list show: a property of the class.
enum class NameInReports { PreferredOrFirst, Full };

// "preferred" or "full", as the class file keeps it; and back, anything else the default.
std::string_view NameInReportsText(NameInReports use);
NameInReports ParseNameInReports(std::string_view text, NameInReports otherwise);

// A record for a name alone (a class from before records were kept): its last word is the
// surname and the rest the forename; one word is a forename.
StudentRecord RecordOfName(std::string_view fullName);
// The same for a student known only by the name a class list line gives: the teacher wrote
// the name they use, so it is also the preferred name when it is more than the forename.
StudentRecord RecordOfListedName(std::string_view name);

// The name used in reports: the full name, or the preferred name, else the forename, else the
// full name.
std::string NameUsedInReports(std::string_view fullName, const StudentRecord& record,
                              NameInReports use);

// Every form of the student's name another report might use: the full name, the forename with
// the surname, the preferred name, the forename and the surname; each once, none empty.
std::vector<std::string> NameForms(std::string_view fullName, const StudentRecord& record);

// The student as a line of the class list panel: "Harry Jones, m", or the name alone when the
// letter is blank. A comma would end the name on reading, so each one in the name becomes a
// blank.
std::string ClassListLine(const ClassStudent& student);

} // namespace quillon

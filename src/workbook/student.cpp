/*
 * Turns a student's name, record and gender letter into the texts other code stores or shows, and
 * parses such texts back. A bare name is split into a record by RecordOfName, which
 * RecordOfListedName builds on; NameUsedInReports and NameForms then read that record. The gender
 * functions map between letter, text and Gender. Nothing here keeps state, so calls may come in
 * any order.
 */
#include "workbook/student.h"

#include "common/text.h"

#include <algorithm>

namespace quillon {

std::string_view NameInReportsText(NameInReports use) {
    return use == NameInReports::Full ? "full" : "preferred";
}

NameInReports ParseNameInReports(std::string_view text, NameInReports otherwise) {
    if (text == "full")
        return NameInReports::Full;
    if (text == "preferred")
        return NameInReports::PreferredOrFirst;
    // The match is exact, so "Full" or an empty text also ends here.
    return otherwise;
}

StudentRecord RecordOfName(std::string_view fullName) {
    StudentRecord record;
    const std::string_view name = Trim(fullName);
    // Splitting at the last blank keeps several forenames together: "Mary Ann Jones" gives "Mary
    // Ann" and "Jones".
    const std::size_t blank = name.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        record.forename = std::string(name);
    } else {
        record.forename = std::string(TrimRight(name.substr(0, blank)));
        record.surname = std::string(name.substr(blank + 1));
    }
    return record;
}

StudentRecord RecordOfListedName(std::string_view name) {
    StudentRecord record = RecordOfName(name);
    const std::string_view trimmed = Trim(name);
    // "Harry Jones" differs from its forename "Harry", so the whole of it becomes preferred and
    // NameUsedInReports returns it; for "Harry" alone, preferred stays empty.
    if (trimmed != record.forename)
        record.preferred = std::string(trimmed);
    return record;
}

std::string NameUsedInReports(std::string_view fullName, const StudentRecord& record,
                              NameInReports use) {
    if (use == NameInReports::PreferredOrFirst) {
        if (!record.preferred.empty())
            return record.preferred;
        if (!record.forename.empty())
            return record.forename;
    }
    return std::string(fullName);
}

std::vector<std::string> NameForms(std::string_view fullName, const StudentRecord& record) {
    std::vector<std::string> forms;
    const auto add = [&forms](std::string form) {
        // Keeps the order of first adding, so the full name leads. "Harry Jones" without a
        // preferred name gives "Harry Jones", "Harry", "Jones".
        if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end())
            forms.push_back(std::move(form));
    };
    add(std::string(Trim(fullName)));
    // Both parts are required, or the join would leave a stray blank, and "Harry " would count as
    // a form apart from "Harry".
    if (!record.forename.empty() && !record.surname.empty())
        add(record.forename + ' ' + record.surname);
    if (!record.preferred.empty() && !record.surname.empty())
        add(record.preferred + ' ' + record.surname);
    add(record.preferred);
    add(record.forename);
    add(record.surname);
    return forms;
}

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
    return "";
}

std::optional<GenderLetter> ParseGenderLetter(std::string_view text) {
    // Empty text is a valid Blank, distinct from the nullopt for unknown text.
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
    // A line break would split the entry in two. Replacement is one for one: "Jones, Harry"
    // becomes "Jones  Harry", with two blanks.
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

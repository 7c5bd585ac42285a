/*
 * Turns the bytes of a class list file into students with their records. The text is decoded,
 * split into rows and its first row that is not blank taken as the header; each heading is reduced
 * to a bare key, stripped of qualifiers and matched against fixed word lists to find the columns.
 * Names then come either from first name and surname columns or from one whole-name column, not
 * from both. A column number below zero means there is no such column, and reading a cell of it
 * gives "", so the row code needs no check of its own.
 */
#include "workbook/class_list_import.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace quillon {

namespace {

// A heading reduced to its lower-case letters and digits: "First_Name", "first name" and
// "FirstName" all read "firstname".
std::string HeadingKey(std::string_view heading) {
    // Bytes outside ASCII are dropped along with blanks and punctuation, so "Prénom" reads "prnom"
    // and "Student's" reads "students". A heading of nothing else gives "", which matches none of
    // the lists.
    std::string key;
    for (const char c : heading) {
        if (c >= 'A' && c <= 'Z')
            key.push_back(static_cast<char>(c + 32));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key.push_back(c);
    }
    return key;
}

// The whole key must match. Each array's size has to equal its number of entries: a spare slot
// would be an empty string_view, which the key of an empty heading would equal.
template <std::size_t N>
bool IsOneOf(std::string_view key, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

bool Contains(std::string_view key, std::string_view part) {
    return key.find(part) != std::string_view::npos;
}

enum class NameWords { None, First, Preferred, Surname, Whole, Gender, Id };

constexpr std::array<std::string_view, 10> kFirstNames = {
    "firstname",  "firstnames", "forename", "forenames", "givenname",
    "givennames", "first",      "given",    "fname",     "christianname"};
constexpr std::array<std::string_view, 9> kSurnames = {"surname",   "surnames",   "lastname",
                                                       "lastnames", "familyname", "familynames",
                                                       "last",      "family",     "lname"};
constexpr std::array<std::string_view, 2> kPreferredFirstNames = {"knownas", "nickname"};
constexpr std::array<std::string_view, 2> kWholeNames = {"name", "fullname"};
constexpr std::array<std::string_view, 2> kGenders = {"gender", "sex"};
// The school's own number for a student, or the national one.
constexpr std::array<std::string_view, 25> kIds = {"id",
                                                   "upn",
                                                   "uln",
                                                   "admissionnumber",
                                                   "admissionno",
                                                   "admissionnum",
                                                   "admno",
                                                   "adno",
                                                   "admnumber",
                                                   "admission",
                                                   "reg",
                                                   "regno",
                                                   "regnumber",
                                                   "registrationnumber",
                                                   "registrationno",
                                                   "number",
                                                   "no",
                                                   "idnumber",
                                                   "idno",
                                                   "ref",
                                                   "refno",
                                                   "reference",
                                                   "referencenumber",
                                                   "misid",
                                                   "schoolid"};

// Words around the name words that say whose name it is, or which of a student's two names.
struct Qualifier {
    // Written as HeadingKey leaves it, lower case without blanks or punctuation, since it is
    // compared with the ends of a key.
    std::string_view word;
    bool preferred;
};
// The forms ending in "s" also serve the possessives, whose apostrophe HeadingKey has dropped:
// "Child's name" arrives as "childsname".
constexpr std::array<Qualifier, 15> kQualifiers = {{{"preferred", true},
                                                    {"chosen", true},
                                                    {"known", true},
                                                    {"legal", false},
                                                    {"official", false},
                                                    {"registered", false},
                                                    {"birth", false},
                                                    {"students", false},
                                                    {"student", false},
                                                    {"pupils", false},
                                                    {"pupil", false},
                                                    {"learners", false},
                                                    {"learner", false},
                                                    {"childs", false},
                                                    {"child", false}}};

struct Heading {
    NameWords words = NameWords::None;
    bool preferred = false;
    bool qualified = false; // words around the name words were taken off
};

// No key stands in two of the lists, so the order of these tests does not matter. A word added to
// a second list would make it matter.
NameWords Words(std::string_view core) {
    if (IsOneOf(core, kFirstNames))
        return NameWords::First;
    if (IsOneOf(core, kSurnames))
        return NameWords::Surname;
    if (IsOneOf(core, kPreferredFirstNames))
        return NameWords::Preferred;
    if (IsOneOf(core, kWholeNames))
        return NameWords::Whole;
    if (IsOneOf(core, kGenders))
        return NameWords::Gender;
    if (IsOneOf(core, kIds))
        return NameWords::Id;
    return NameWords::None;
}

// The words around the name words, taken off either end in every order until the rest are
// name words: "pupilsurname" is "pupil" and "surname", not "pupils" and "urname".
Heading ReadHeading(std::string_view key, bool preferred = false) {
    // A longer heading is no name heading, and would cost a deep search to rule out.
    constexpr std::size_t kLongestHeading = 64;
    if (key.size() > kLongestHeading)
        return {};
    // preferred is passed down from the qualifiers already taken off. "preferredname" thus ends as
    // Preferred, while "preferredfullname" reaches "fullname" and stays Whole.
    Heading heading{Words(key), preferred};
    // A preferred name on its own is the name a student goes by in place of the first name.
    if (heading.words == NameWords::Whole && preferred && key == "name")
        heading.words = NameWords::Preferred;
    if (heading.words != NameWords::None)
        return heading;
    for (const Qualifier& q : kQualifiers) {
        // A qualifier has to leave something behind, so a heading of just "Student" or "Preferred"
        // is no name heading. The test also keeps the subtraction below from wrapping round.
        if (key.size() <= q.word.size())
            continue;
        const std::size_t rest = key.size() - q.word.size();
        // The front is tried first, and the end only if the front led nowhere.
        // "studentpreferredname" loses "student", then "preferred", and "name" is read with
        // preferred set, giving Preferred. "surnameatbirth" loses "birth", but "surnameat" matches
        // nothing, so it stays None and is left for LooksLikeSurname.
        if (key.substr(0, q.word.size()) == q.word)
            heading = ReadHeading(key.substr(q.word.size()), preferred || q.preferred);
        if (heading.words == NameWords::None && key.substr(rest) == q.word)
            heading = ReadHeading(key.substr(0, rest), preferred || q.preferred);
        if (heading.words != NameWords::None) {
            // Set on the way back out of the recursion. FindColumns needs it to tell "Student No",
            // which is taken as the ID, from a bare "No", which may be just a line number.
            heading.qualified = true;
            return heading;
        }
    }
    // Nothing matched: words is None here, and preferred may still be set by a failed attempt, so
    // callers must look at words first.
    return heading;
}

// Headings that no name words matched but that a reader would take for a surname or a first
// name: "Surname at birth", "Last name 2".
bool LooksLikeSurname(std::string_view key) {
    return Contains(key, "surname") || Contains(key, "lastname") || Contains(key, "familyname");
}

bool LooksLikeFirstName(std::string_view key) {
    return Contains(key, "firstname") || Contains(key, "forename") || Contains(key, "givenname");
}

ImportColumns FindColumns(const CsvRecord& header) {
    ImportColumns columns;
    // The first column of a kind wins and a later one is left alone. With "Surname" in columns 1
    // and 4, surname stays 1, and ImportClassList keeps column 4 as an ordinary field.
    const auto take = [](int& column, int i) {
        if (column < 0)
            column = i;
    };
    for (std::size_t i = 0; i < header.size(); ++i) {
        const Heading heading = ReadHeading(HeadingKey(header[i]));
        const int index = static_cast<int>(i);
        switch (heading.words) {
        case NameWords::First:
            // "First name" fills firstName and "Preferred first name" fills preferredName, the
            // same slot as "Known as", so whichever of those two comes first in the header holds
            // it.
            take(heading.preferred ? columns.preferredName : columns.firstName, index);
            break;
        case NameWords::Preferred:
            take(columns.preferredName, index);
            break;
        case NameWords::Surname:
            take(heading.preferred ? columns.preferredSurname : columns.surname, index);
            break;
        case NameWords::Whole:
            take(columns.name, index);
            break;
        case NameWords::Gender:
            take(columns.gender, index);
            break;
        case NameWords::Id:
            // A bare "Number" or "No" is a student's only when a qualifier says so.
            if (heading.qualified ||
                (HeadingKey(header[i]) != "number" && HeadingKey(header[i]) != "no"))
                take(columns.id, index);
            break;
        case NameWords::None:
            break;
        }
    }
    return columns;
}

// The first column not taken whose heading looks like a name of the kind, -1 for none.
int Unused(const CsvRecord& header, const ImportColumns& c, bool (*looksLike)(std::string_view)) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index == c.firstName || index == c.preferredName || index == c.surname ||
            index == c.preferredSurname || index == c.gender)
            continue;
        if (looksLike(HeadingKey(header[i])))
            return index;
    }
    return -1;
}

// The cell, trimmed, with line breaks and tabs inside made blanks: a name is one line.
std::string Cell(const CsvRecord& record, int column) {
    // A row may be shorter than the header; its missing cells read as empty, just like a column
    // the file does not have.
    if (column < 0 || static_cast<std::size_t>(column) >= record.size())
        return {};
    std::string cell(Trim(record[static_cast<std::size_t>(column)]));
    for (char& c : cell)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return cell;
}

// No stray blank is left when one part is missing, and two empty parts give "", which makes
// ImportClassList skip the row.
std::string JoinName(const std::string& first, const std::string& surname) {
    if (first.empty())
        return surname;
    if (surname.empty())
        return first;
    return first + " " + surname;
}

// "Jones, Harry" is the surname first; any other name is kept as written.
std::string TurnRound(const std::string& name) {
    // Only a single comma turns the name: "Jones, Harry" becomes "Harry Jones" and "Jones,"
    // becomes "Jones", but "Jones, Harry, Jr" is kept as it stands because its parts cannot be
    // told apart.
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos || name.find(',', comma + 1) != std::string::npos)
        return name;
    return JoinName(std::string(Trim(std::string_view(name).substr(comma + 1))),
                    std::string(Trim(std::string_view(name).substr(0, comma))));
}

// Cuts the name after so many characters (whole UTF-8 sequences); whether it was longer.
bool CutName(std::string& name, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Continuation bytes (10xxxxxx) are not counted, so a cut falls only before the first byte
        // of a sequence and never splits a character.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        // True only at the character after the last one allowed, so a name of exactly the limit is
        // left whole. With a limit of 3, "Jo Ann" is cut before the "A" to "Jo " and then trimmed
        // to "Jo".
        if (seen++ == characters) {
            name.resize(TrimRight(std::string_view(name).substr(0, i)).size());
            return true;
        }
    }
    return false;
}

// A record with no cells at all counts as blank too.
bool IsBlankRecord(const CsvRecord& record) {
    return std::all_of(record.begin(), record.end(),
                       [](const std::string& f) { return Trim(f).empty(); });
}

} // namespace

// The whole cell must match, with case and outer blanks ignored: " Female " is Female, while any
// other wording, like an empty cell, gives Blank.
GenderLetter ReadGenderCell(std::string_view cell) {
    std::string key;
    for (const char c : Trim(cell))
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    if (key == "m" || key == "male")
        return GenderLetter::Male;
    if (key == "f" || key == "female")
        return GenderLetter::Female;
    if (key == "x")
        return GenderLetter::X;
    return GenderLetter::Blank;
}

ClassListImport ImportClassList(std::string_view bytes) {
    ClassListImport result;
    // Decoding comes first because the separator is looked for in the decoded text, not in the
    // file's bytes.
    const std::string text = DecodeText(bytes, &result.encoding);
    result.separator = DetectSeparator(text);
    std::vector<CsvRecord> records = ParseCsv(text, result.separator);

    auto row = std::find_if(records.begin(), records.end(),
                            [](const CsvRecord& r) { return !IsBlankRecord(r); });
    // Steps past the header, so the loop over the students starts at the row below it. In a file
    // with no filled row the header stays empty, no column is found and the ImportError below is
    // thrown.
    if (row != records.end())
        result.header = *row++;
    result.columns = FindColumns(result.header);
    // A reference, not a copy: clearing result.columns.name further down is seen through c as
    // well.
    const ImportColumns& c = result.columns;
    const bool firsts = c.firstName >= 0 || c.preferredName >= 0;
    const bool surnames = c.surname >= 0 || c.preferredSurname >= 0;
    const bool parts = firsts || surnames;
    if (!parts && c.name < 0)
        throw ImportError("No name column found: the first row needs a \"First name\" or "
                          "\"Surname\" heading, or a \"Name\" heading.");
    // Separate name columns win over a whole-name column. With "Name", "First name" and "Surname"
    // all present, names are built from the last two and "Name" becomes an ordinary field.
    if (parts) {
        result.columns.name = -1;
        // Only a missing half is looked for, and the column found is reported, not read as a name.
        // "First name" beside "Surname at birth" gives students with first names only, sets
        // unusedSurname to 1 and keeps that column among the fields.
        if (!surnames)
            result.unusedSurname = Unused(result.header, c, LooksLikeSurname);
        if (!firsts)
            result.unusedFirstName = Unused(result.header, c, LooksLikeFirstName);
    }

    // Every other column with a heading, as the student's fields.
    std::vector<int> fields;
    for (std::size_t i = 0; i < result.header.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool used = parts ? index == c.firstName || index == c.preferredName ||
                                      index == c.surname || index == c.preferredSurname
                                : index == c.name;
        if (!used && index != c.gender && index != c.id && !Trim(result.header[i]).empty())
            fields.push_back(index);
    }

    for (; row != records.end(); ++row) {
        // Blank rows pass uncounted; skippedRows counts just the rows that hold something but give
        // no name.
        if (IsBlankRecord(*row))
            continue;
        std::string name;
        if (parts) {
            // The choice is made row by row, so a student without a preferred name falls back to
            // the first name. "Henry" known as "Harry", surname "Jones", is listed as "Harry
            // Jones", and the record below keeps both forenames.
            std::string first = Cell(*row, c.preferredName);
            if (first.empty())
                first = Cell(*row, c.firstName);
            std::string surname = Cell(*row, c.preferredSurname);
            if (surname.empty())
                surname = Cell(*row, c.surname);
            name = JoinName(first, surname);
        } else {
            name = TurnRound(Cell(*row, c.name));
        }
        if (name.empty()) {
            ++result.skippedRows;
            continue;
        }
        // cutNames counts the listed name once per row; the record's parts are cut to the same
        // limit further down without being counted.
        if (CutName(name, kLongestImportedName))
            ++result.cutNames;
        StudentRecord record;
        if (parts) {
            record.forename = Cell(*row, c.firstName);
            record.preferred = Cell(*row, c.preferredName);
            // This must come before the comparison below. A student with only a preferred name has
            // it moved to forename, and the copy in preferred is then cleared as a repeat.
            if (record.forename.empty())
                record.forename = record.preferred;
            if (record.preferred == record.forename)
                record.preferred.clear();
            record.surname = Cell(*row, c.surname);
            if (record.surname.empty())
                record.surname = Cell(*row, c.preferredSurname);
            CutName(record.forename, kLongestImportedName);
            CutName(record.preferred, kLongestImportedName);
            CutName(record.surname, kLongestImportedName);
        } else {
            // Made from the name already turned round and cut, so the record and the list agree.
            record = RecordOfName(name);
        }
        record.schoolId = Cell(*row, c.id);
        // Each student gets an entry for every field column, in header order, even where the cell
        // is empty.
        for (const int field : fields)
            record.fields.emplace_back(
                std::string(Trim(result.header[static_cast<std::size_t>(field)])),
                Cell(*row, field));
        result.students.push_back(
            {std::move(name), ReadGenderCell(Cell(*row, c.gender)), std::move(record)});
    }
    return result;
}

} // namespace quillon

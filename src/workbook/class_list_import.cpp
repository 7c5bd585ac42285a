#include "workbook/class_list_import.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace quillon {

namespace {

// A heading reduced to its lower-case letters and digits: "First_Name", "first name" and
// "FirstName" all read "firstname".
std::string HeadingKey(std::string_view heading) {
    std::string key;
    for (const char c : heading) {
        if (c >= 'A' && c <= 'Z')
            key.push_back(static_cast<char>(c + 32));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key.push_back(c);
    }
    return key;
}

template <std::size_t N>
bool IsOneOf(const std::string& key, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

constexpr std::array<std::string_view, 7> kFirstNames = {
    "firstname",  "forename",      "forenames",     "givenname",
    "givennames", "legalforename", "legalfirstname"};
constexpr std::array<std::string_view, 4> kPreferredNames = {"preferredname", "preferredforename",
                                                             "preferredfirstname", "knownas"};
constexpr std::array<std::string_view, 5> kSurnames = {"surname", "lastname", "familyname",
                                                       "legalsurname", "preferredsurname"};
constexpr std::array<std::string_view, 4> kWholeNames = {"name", "fullname", "studentname",
                                                         "pupilname"};
constexpr std::array<std::string_view, 2> kGenders = {"gender", "sex"};

ImportColumns FindColumns(const CsvRecord& header) {
    ImportColumns columns;
    const auto take = [](int& column, int i) {
        if (column < 0)
            column = i;
    };
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string key = HeadingKey(header[i]);
        const int index = static_cast<int>(i);
        if (IsOneOf(key, kFirstNames))
            take(columns.firstName, index);
        else if (IsOneOf(key, kPreferredNames))
            take(columns.preferredName, index);
        else if (IsOneOf(key, kSurnames))
            take(columns.surname, index);
        else if (IsOneOf(key, kWholeNames))
            take(columns.name, index);
        else if (IsOneOf(key, kGenders))
            take(columns.gender, index);
    }
    return columns;
}

// The cell, trimmed, with line breaks and tabs inside made blanks: a name is one line.
std::string Cell(const CsvRecord& record, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= record.size())
        return {};
    std::string cell(Trim(record[static_cast<std::size_t>(column)]));
    for (char& c : cell)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return cell;
}

std::string JoinName(const std::string& first, const std::string& surname) {
    if (first.empty())
        return surname;
    if (surname.empty())
        return first;
    return first + " " + surname;
}

// "Jones, Harry" is the surname first; any other name is kept as written.
std::string TurnRound(const std::string& name) {
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos || name.find(',', comma + 1) != std::string::npos)
        return name;
    return JoinName(std::string(Trim(std::string_view(name).substr(comma + 1))),
                    std::string(Trim(std::string_view(name).substr(0, comma))));
}

bool IsBlankRecord(const CsvRecord& record) {
    return std::all_of(record.begin(), record.end(),
                       [](const std::string& f) { return Trim(f).empty(); });
}

} // namespace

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
    const std::string text = DecodeText(bytes, &result.encoding);
    result.separator = DetectSeparator(text);
    std::vector<CsvRecord> records = ParseCsv(text, result.separator);

    auto row = std::find_if(records.begin(), records.end(),
                            [](const CsvRecord& r) { return !IsBlankRecord(r); });
    if (row != records.end())
        result.header = *row++;
    result.columns = FindColumns(result.header);
    const ImportColumns& c = result.columns;
    const bool parts = c.firstName >= 0 || c.preferredName >= 0 || c.surname >= 0;
    if (!parts && c.name < 0)
        throw ImportError("No name column found: the first row needs a \"First name\" or "
                          "\"Surname\" heading, or a \"Name\" heading.");
    if (parts)
        result.columns.name = -1;

    for (; row != records.end(); ++row) {
        if (IsBlankRecord(*row))
            continue;
        std::string name;
        if (parts) {
            std::string first = Cell(*row, c.preferredName);
            if (first.empty())
                first = Cell(*row, c.firstName);
            name = JoinName(first, Cell(*row, c.surname));
        } else {
            name = TurnRound(Cell(*row, c.name));
        }
        if (name.empty()) {
            ++result.skippedRows;
            continue;
        }
        result.students.push_back({std::move(name), ReadGenderCell(Cell(*row, c.gender))});
    }
    return result;
}

} // namespace quillon

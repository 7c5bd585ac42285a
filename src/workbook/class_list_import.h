// A class list from a school system's CSV export: the name, gender and ID columns are found by
// their headings in the first row, and every other column is kept by its heading.
#pragma once

#include "workbook/csv.h"
#include "workbook/student.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class ImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Longer names are cut to this many characters: a name is one short line of the class list,
// and a cell this long is a fault in the export.
inline constexpr std::size_t kLongestImportedName = 100;

// Indexes of the columns used, -1 for a column not found.
// Headings are read without case, blanks or punctuation, and with "legal", "preferred",
// "student" and the like before or after the name words: "Legal last name", "Preferred
// Surname", "Last_Name (Legal)" and "Student Given Name" are all found.
struct ImportColumns {
    int firstName = -1; // "First name", "Forename", "Given name"...
    int preferredName = -1;
    int surname = -1; // "Surname", "Last name", "Family name"...
    int preferredSurname = -1;
    int name = -1;   // one column with the whole name, used only without the ones above
    int gender = -1; // "Gender" or "Sex"
    int id = -1;     // "UPN", "Admission number", "Adno", "Student ID", "Reg"...
};

struct ClassListImport {
    std::vector<ClassStudent> students;
    CsvRecord header; // the first row, as read
    ImportColumns columns;
    char separator = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    int skippedRows = 0; // rows after the header with no name in them
    int cutNames = 0;    // names cut to kLongestImportedName characters
    // With names taken from first and surname columns: the first column whose heading looks
    // like a surname (or a first name) though none was found to take, -1 for none.
    int unusedSurname = -1;
    int unusedFirstName = -1;
};

// Names are "First Surname", the preferred first name and surname taking the legal ones'
// places where they are given; each student's record keeps the forename, surname and preferred
// name apart, the ID, and every other column with a heading as a field, in column order. A lone
// name column written "Surname, First" is turned round. Gender values M, F, X, Male and Female are
// read in either case; anything else leaves the letter blank. Throws ImportError when no name
// column is found.
ClassListImport ImportClassList(std::string_view bytes);

// The gender letter a cell means: M or Male, F or Female, X, in either case, with blanks
// around; Blank for anything else.
GenderLetter ReadGenderCell(std::string_view cell);

} // namespace quillon

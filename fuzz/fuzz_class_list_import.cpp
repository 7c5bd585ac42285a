// Any bytes imported as a class list give students with one-line UTF-8 names, or the error
// that no name column was found; the fields read survive writing and reading back.
#include "common/text.h"
#include "fuzz_check.h"
#include "workbook/class_list_import.h"
#include "workbook/csv.h"
#include "common/csv_cell.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quillon;

// The decoded text goes through a parse, write and parse again, then the raw bytes go to the
// importer, which is held to its own promises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string text = DecodeText(bytes);
    FUZZ_CHECK(IsValidUtf8(text));
    // One separator serves the reading, the writing and the second reading; a different one would
    // split the fields elsewhere.
    const char separator = DetectSeparator(text);
    const std::vector<CsvRecord> records = ParseCsv(text, separator);
    std::string written;
    for (const CsvRecord& record : records) {
        FUZZ_CHECK(!record.empty());
        written += FormatCsvRecord(record, separator);
        for (const std::string& field : record) {
            const std::string guarded = GuardFormula(field);
            FUZZ_CHECK(guarded.empty() ||
                       std::string_view("=+-@\t\r").find(guarded[0]) == std::string_view::npos);
        }
    }
    // Records are compared, not text, so the written form may differ from the input as long as the
    // fields match.
    FUZZ_CHECK(ParseCsv(written, separator) == records);

    // Only ImportError is an accepted refusal; an exception of another type leaves the function
    // and ends the run.
    try {
        const ClassListImport imported = ImportClassList(bytes);
        for (const ClassStudent& s : imported.students) {
            FUZZ_CHECK(!s.name.empty());
            FUZZ_CHECK(IsValidUtf8(s.name));
            // Equal sizes mean trimming found nothing to remove at either end.
            FUZZ_CHECK(Trim(s.name).size() == s.name.size());
            FUZZ_CHECK(s.name.find_first_of("\r\n") == std::string::npos);
            FUZZ_CHECK(s.gender == GenderLetter::Blank || s.gender == GenderLetter::Male ||
                       s.gender == GenderLetter::Female || s.gender == GenderLetter::X);
        }
        const ImportColumns& c = imported.columns;
        // An index below zero marks a column not found; one found column is enough.
        FUZZ_CHECK(c.firstName >= 0 || c.preferredName >= 0 || c.surname >= 0 ||
                   c.preferredSurname >= 0 || c.name >= 0);
    } catch (const ImportError&) {
    }
    return 0;
}

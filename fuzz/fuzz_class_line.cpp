// Any class list line gives empty or a student whose name and gender follow from the line.
#include "classlist/class_line.h"
#include "common/text.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillon;

// Feeds each input, as one line, to ReadClassLine and TidyName, and judges both results against
// the trimmed line, so spaces around the line must not matter. Without a comma the name is taken
// as typed and no gender is set; with one, the name and the gender letter are held to stricter
// rules.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string_view trimmed = Trim(line);
    const std::optional<Student> student = ReadClassLine(line);

    FUZZ_CHECK(student.has_value() == !trimmed.empty());
    if (student) {
        FUZZ_CHECK(Trim(student->name).size() == student->name.size());
        // A name may start with a to z just when the line has no comma. An empty name is stood in
        // for by 'A', so name[0] is not read.
        FUZZ_CHECK(!IsLowerAscii(student->name.empty() ? 'A' : student->name[0]) ||
                   trimmed.find(',') == std::string_view::npos);
        const std::size_t comma = trimmed.find(',');
        if (comma == std::string_view::npos) {
            FUZZ_CHECK(student->name == trimmed);
            FUZZ_CHECK(student->gender == Gender::None);
        } else {
            FUZZ_CHECK(student->name.find(',') == std::string::npos);
            FUZZ_CHECK(student->name.size() <= comma);
            if (student->gender != Gender::None) {
                // The split is at the first comma: "Ann,F,x" leaves "F,x", three characters, so
                // its gender has to be None.
                const std::string_view letter = Trim(trimmed.substr(comma + 1));
                FUZZ_CHECK(letter.size() == 1);
                FUZZ_CHECK(CapitaliseChar(letter[0]) ==
                           (student->gender == Gender::Female ? 'F' : 'M'));
            }
        }
    }

    const std::string tidied = TidyName(line);
    FUZZ_CHECK(TidyName(tidied) == tidied);
    // A blank line comes back untouched; otherwise the trimmed length is kept.
    FUZZ_CHECK(trimmed.empty() ? tidied == line : tidied.size() == trimmed.size());
    return 0;
}

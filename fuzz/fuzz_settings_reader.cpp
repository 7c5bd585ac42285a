// Any bytes read as a settings file either give a record or stop at an invalid number, and the
// record as read (in full or in part) is written and read back unchanged.
#include "common/io_error.h"
#include "fuzz_check.h"
#include "settings/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quillon;

namespace {

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SettingsRecord record = SettingsRecord::Defaults();
    try {
        ParseSettings(bytes, record, "qbk.cfg");
    } catch (const InvalidNumberError&) {
        // The lines before the bad number were taken; the rest keep their values.
    }

    const std::string written = FormatSettings(record);
    FUZZ_CHECK(CountOf(written, "\r\n") == static_cast<std::size_t>(kSettingsLineCount));
    FUZZ_CHECK(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);

    SettingsRecord expected = record;
    if (expected.bankPath.empty())
        expected.bankPath = kNoBankPath;
    SettingsRecord readBack; // nothing in common with the record before reading
    readBack.font.size = -1;
    ParseSettings(written, readBack, "qbk.cfg");
    FUZZ_CHECK(readBack == expected);
    return 0;
}

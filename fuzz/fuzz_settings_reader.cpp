// Two properties of the settings file over any bytes:
// - read as a settings file, they give a record (bad number lines take their defaults) that is
//   written and read back unchanged;
// - taken as the values of a record, whatever those hold (line breaks, byte 26), they are
//   written as exactly 25 lines that read back as the values made one line each.
#include "common/io_error.h"
#include "common/text.h"
#include "fuzz_check.h"
#include "settings/settings_file.h"

#include <fuzzer/FuzzedDataProvider.h>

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

bool OneLine(const std::string& value) {
    return value.find_first_of(std::string("\r\n\x1A", 3)) == std::string::npos;
}

// A value as the file gives it back: itself when it is one line already.
std::string Stored(const std::string& value) {
    const std::string line = SettingsLineText(value);
    FUZZ_CHECK(OneLine(line));
    FUZZ_CHECK(!OneLine(value) || line == value);
    return line;
}

void CheckWritten(const std::string& written) {
    FUZZ_CHECK(CountOf(written, "\r\n") == static_cast<std::size_t>(kSettingsLineCount));
    FUZZ_CHECK(CountOf(written, "\r") == static_cast<std::size_t>(kSettingsLineCount));
    FUZZ_CHECK(CountOf(written, "\n") == static_cast<std::size_t>(kSettingsLineCount));
    FUZZ_CHECK(CountOf(written, "\x1A") == 0);
    FUZZ_CHECK(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
    FUZZ_CHECK(SplitLines(written).size() == static_cast<std::size_t>(kSettingsLineCount));
}

void ReadWriteRead(const std::string& bytes) {
    SettingsRecord record = SettingsRecord::Defaults();
    ParseSettings(bytes, record, "qbk.cfg");

    const std::string written = FormatSettings(record);
    CheckWritten(written);

    SettingsRecord expected = record;
    if (expected.bankPath.empty())
        expected.bankPath = kNoBankPath;
    SettingsRecord readBack; // nothing in common with the record before reading
    readBack.font.size = -1;
    FUZZ_CHECK(ParseSettings(written, readBack, "qbk.cfg").empty());
    FUZZ_CHECK(readBack == expected);
}

void WriteAnyRecord(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    SettingsRecord record;
    for (std::string& word : record.shortcuts.words)
        word = in.ConsumeRandomLengthString(64);
    record.extraSpace = in.ConsumeRandomLengthString(16);
    record.jumpForward = in.ConsumeBool();
    record.singleSexGroup = in.ConsumeBool();
    record.bankPath = in.ConsumeRandomLengthString(300);
    record.font.name = in.ConsumeRandomLengthString(64);
    record.font.size = in.ConsumeIntegral<std::int64_t>();
    record.font.strikeOut = in.ConsumeBool();
    record.font.underline = in.ConsumeBool();
    record.font.colour = in.ConsumeIntegral<std::int64_t>();
    record.font.bold = in.ConsumeBool();
    record.font.italic = in.ConsumeBool();
    record.colours = {in.ConsumeIntegral<std::int64_t>(), in.ConsumeIntegral<std::int64_t>(),
                      in.ConsumeIntegral<std::int64_t>(), in.ConsumeIntegral<std::int64_t>()};

    const std::string written = FormatSettings(record);
    CheckWritten(written);

    SettingsRecord expected = record;
    for (std::string& word : expected.shortcuts.words)
        word = Stored(word);
    expected.extraSpace = Stored(expected.extraSpace);
    expected.font.name = Stored(expected.font.name);
    if (expected.bankPath.empty() || !OneLine(expected.bankPath))
        expected.bankPath = kNoBankPath;
    SettingsRecord readBack;
    FUZZ_CHECK(ParseSettings(written, readBack, "qbk.cfg").empty());
    FUZZ_CHECK(readBack == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadWriteRead(std::string(reinterpret_cast<const char*>(data), size));
    WriteAnyRecord(data, size);
    return 0;
}

/*
 * Turns a SettingsRecord into lines of text and back, and decides which path holds them. The file
 * carries no keys, so FormatSettings and ParseSettings must walk the fields in the same order; a
 * change to one needs the same change in the other. At start-up, StartSettings creates a missing
 * file, reads it and collects errors instead of throwing them. When it sets keepBackup,
 * KeepSettingsBackup has to run before WriteSettings replaces the file.
 */
#include "settings/settings_file.h"

#include "common/file_io.h"
#include "common/io_error.h"
#include "common/text.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace quillon {

// Used for more than new files: ParseSettings takes its replacement for a bad number from here,
// and StartSettings the whole record when the file cannot be created or read.
SettingsRecord SettingsRecord::Defaults() {
    SettingsRecord r;
    r.shortcuts = ShortcutTable::Defaults();
    r.extraSpace = kExtraSpaceOff;
    r.bankPath = kNoBankPath;
    r.font.name = "arial";
    r.font.size = 10;
    r.font.colour = kWhite;
    r.colours = ColourSet{};
    return r;
}

std::string UserConfigFolder() {
#ifdef _WIN32
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return std::string(appData) + "\\Quillon";
    return "Quillon";
#else
    // A relative XDG_CONFIG_HOME is passed over, as the XDG rules ask. With no HOME either, the
    // folder becomes ./.config/quillon, relative to the working folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/quillon";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/quillon";
#endif
}

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    const char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

std::string SettingsFilePath(const std::string& exeFolder, const std::string& userConfigFolder) {
    const std::string besideProgram = JoinPath(exeFolder, kSettingsFileName);
    // A file already beside the program wins without asking whether the folder is writable; that
    // question only decides where a new one would go.
    if (FileExists(besideProgram) || IsFolderWritable(exeFolder))
        return besideProgram;
    return JoinPath(userConfigFolder, kSettingsFileName);
}

std::string SettingsFilePath(const std::string& exeFolder) {
    return SettingsFilePath(exeFolder, UserConfigFolder());
}

namespace {

constexpr char kEndOfFileByte = 26;
// The bytes that would end a line or the file inside a value.
constexpr char kLineBreakBytes[] = {'\r', '\n', kEndOfFileByte, '\0'};

// The two spellings are not interchangeable, since ParseSettings compares case exactly: "FALSE" on
// a line written by this one would read back as on.
const char* TrueFalse(bool on) {
    return on ? "True" : "False";
}
const char* TrueFalseCaps(bool on) {
    return on ? "TRUE" : "FALSE";
}

// Reads the first word of the line and ignores the rest: "10 pt" gives 10, while "10pt" throws
// because the letters belong to the word. A blank line gives 0, which is also how a missing line
// comes out.
std::int64_t ParseNumber(std::string_view line, int lineNo, const std::string& path) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    std::size_t end = i;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    const std::string_view word = line.substr(i, end - i);
    if (word.empty())
        return 0;
    std::size_t d = 0;
    const bool negative = word[0] == '-';
    if (word[0] == '-' || word[0] == '+')
        d = 1;
    // A sign with no digits after it is not a number.
    if (d == word.size())
        throw InvalidNumberError(std::string(word), lineNo, path);
    std::uint64_t value = 0;
    // The negative range reaches one further than the positive: 9223372036854775808 is allowed
    // only after a minus sign.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (; d < word.size(); ++d) {
        const char c = word[d];
        if (c < '0' || c > '9')
            throw InvalidNumberError(std::string(word), lineNo, path);
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit against the limit without computing it, so the sum cannot wrap.
        // With 922337203685477580 read so far and no minus sign, a 7 passes, but an 8 lowers the
        // right side to 922337203685477579 and throws.
        if (value > (limit - digit) / 10)
            throw InvalidNumberError(std::string(word), lineNo, path);
        value = value * 10 + digit;
    }
    // The lowest value is returned by name because its magnitude does not fit in int64_t and so
    // could not be converted and then negated.
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

} // namespace

std::string SettingsLineText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            out.push_back(' ');
            // Skips the LF of a CR LF pair, so the pair gives one space and not two.
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
        } else if (c != kEndOfFileByte) {
            out.push_back(c);
        }
    }
    return out;
}

std::string FormatSettings(const SettingsRecord& r) {
    std::vector<std::string> lines;
    lines.reserve(kSettingsLineCount);
    for (const std::string& word : r.shortcuts.words)
        lines.push_back(SettingsLineText(word));
    lines.push_back(SettingsLineText(r.extraSpace));
    lines.push_back(TrueFalse(r.jumpForward));
    lines.push_back(TrueFalse(r.singleSexGroup));
    // The array is read here as a C string, so its closing zero ends the set of bytes searched
    // for. Any byte added to the set must stand before that zero.
    const bool pathFits = r.bankPath.find_first_of(kLineBreakBytes) == std::string::npos;
    lines.push_back(r.bankPath.empty() || !pathFits ? std::string(kNoBankPath) : r.bankPath);
    lines.push_back(SettingsLineText(r.font.name));
    lines.push_back(std::to_string(r.font.size));
    lines.push_back(TrueFalseCaps(r.font.strikeOut));
    lines.push_back(TrueFalseCaps(r.font.underline));
    lines.push_back(std::to_string(r.font.colour));
    lines.push_back(TrueFalseCaps(r.font.bold));
    lines.push_back(TrueFalseCaps(r.font.italic));
    lines.push_back(std::to_string(r.colours.bankBackground));
    lines.push_back(std::to_string(r.colours.bankText));
    lines.push_back(std::to_string(r.colours.reportBackground));
    lines.push_back(std::to_string(r.colours.reportText));

    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::vector<InvalidNumberError> ParseSettings(const std::string& bytes, SettingsRecord& r,
                                              const std::string& path) {
    std::vector<InvalidNumberError> bad;
    LineReader reader(bytes);
    // Leaves before any field is touched. Past this point every field is assigned, so even a
    // one-line file replaces the whole record.
    if (reader.AtEnd())
        return bad;
    int lineNo = 0;
    // Counts the line before reading it, so the number in an error starts at 1 and still rises for
    // lines that are missing.
    auto text = [&]() {
        ++lineNo;
        return std::string(reader.ReadLine());
    };
    // "True"/"False" lines are on unless exactly "False"; "TRUE"/"FALSE" lines only when "TRUE".
    auto trueUnlessFalse = [&]() { return text() != "False"; };
    auto onlyIfTrue = [&]() { return text() == "TRUE"; };
    // One bad number costs only its own value: the lines after it are still read.
    auto number = [&](std::int64_t fallback) {
        const std::string line = text();
        try {
            return ParseNumber(line, lineNo, path);
        } catch (const InvalidNumberError& e) {
            bad.push_back(e);
            return fallback;
        }
    };
    // Bad numbers fall back to these and not to what the record held before the call.
    const SettingsRecord defaults = SettingsRecord::Defaults();

    // The order of these assignments is the file format; swapping two shifts what their lines
    // mean.
    for (std::string& word : r.shortcuts.words)
        word = text();
    r.extraSpace = text();
    r.jumpForward = trueUnlessFalse();
    r.singleSexGroup = trueUnlessFalse();
    r.bankPath = text();
    r.font.name = text();
    r.font.size = number(defaults.font.size);
    r.font.strikeOut = onlyIfTrue();
    r.font.underline = onlyIfTrue();
    r.font.colour = number(defaults.font.colour);
    r.font.bold = onlyIfTrue();
    r.font.italic = onlyIfTrue();
    r.colours.bankBackground = number(defaults.colours.bankBackground);
    r.colours.bankText = number(defaults.colours.bankText);
    r.colours.reportBackground = number(defaults.colours.reportBackground);
    r.colours.reportText = number(defaults.colours.reportText);
    return bad;
}

namespace {

void WriteRecord(const std::string& path, const SettingsRecord& record) {
    const std::filesystem::path parent = std::filesystem::u8path(path).parent_path();
    // A bare file name has an empty parent, and then there is no folder to make.
    if (!parent.empty() && !FileExists(parent.u8string()))
        MakeFolders(parent.u8string());
    WriteFileAtomically(path, FormatSettings(record));
}

} // namespace

void WriteDefaultSettings(const std::string& path) {
    WriteRecord(path, SettingsRecord::Defaults());
}

std::vector<InvalidNumberError> ReadSettings(const std::string& path, SettingsRecord& record) {
    return ParseSettings(ReadWholeFile(path), record, path);
}

void WriteSettings(const std::string& path, const SettingsRecord& record) {
    WriteRecord(path, record);
}

SettingsStart StartSettings(const std::string& path, SettingsRecord& record) {
    SettingsStart start;
    if (!FileExists(path)) {
        try {
            WriteDefaultSettings(path);
        } catch (const std::exception&) {
            // Nothing to read: the program starts from the values of a new file.
            start.errors.push_back(std::current_exception());
            record = SettingsRecord::Defaults();
            return start;
        }
    }
    // A file just created is read here too, so a first start and a later one fill the record by
    // the same code.
    try {
        for (const InvalidNumberError& e : ReadSettings(path, record))
            start.errors.push_back(std::make_exception_ptr(e));
        // Bad numbers now have defaults in the record, so the next write would lose what those
        // lines held.
        start.keepBackup = !start.errors.empty();
    } catch (const std::exception&) {
        start.errors.push_back(std::current_exception());
        record = SettingsRecord::Defaults();
        // Set only for a regular file, as KeepSettingsBackup throws for anything else that is
        // there.
        start.keepBackup = IsRegularFile(path);
    }
    return start;
}

std::string SettingsBackupPath(const std::string& path) {
    return path + ".bak";
}

void KeepSettingsBackup(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and goes on to the next test.
    if (!std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::u8path(path))))
        return;
    if (!IsRegularFile(path))
        throw IoError(kNotRegularFile, path);
    const std::string backup = SettingsBackupPath(path);
    std::string bytes;
    try {
        // The copy leaves the original in place, whereas the rename in the handler takes it away
        // and replaces an earlier backup file.
        bytes = ReadWholeFile(path);
    } catch (const IoError&) {
        // A file that cannot be read can still be moved aside whole.
        std::filesystem::rename(std::filesystem::u8path(path), std::filesystem::u8path(backup), ec);
        if (ec)
            throw IoError(ec.message(), path);
        return;
    }
    // A link planted at the backup's name is replaced, never followed.
    WriteFileAtomically(backup, bytes, false);
}

} // namespace quillon

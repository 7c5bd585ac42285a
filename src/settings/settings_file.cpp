#include "settings/settings_file.h"

#include "common/file_io.h"
#include "common/io_error.h"
#include "common/text.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace quillon {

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
    if (FileExists(besideProgram) || IsFolderWritable(exeFolder))
        return besideProgram;
    return JoinPath(userConfigFolder, kSettingsFileName);
}

std::string SettingsFilePath(const std::string& exeFolder) {
    return SettingsFilePath(exeFolder, UserConfigFolder());
}

namespace {

const char* TrueFalse(bool on) {
    return on ? "True" : "False";
}
const char* TrueFalseCaps(bool on) {
    return on ? "TRUE" : "FALSE";
}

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
    if (d == word.size())
        throw InvalidNumberError(std::string(word), lineNo, path);
    std::uint64_t value = 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (; d < word.size(); ++d) {
        const char c = word[d];
        if (c < '0' || c > '9')
            throw InvalidNumberError(std::string(word), lineNo, path);
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - digit) / 10)
            throw InvalidNumberError(std::string(word), lineNo, path);
        value = value * 10 + digit;
    }
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

} // namespace

std::string FormatSettings(const SettingsRecord& r) {
    std::vector<std::string> lines;
    lines.reserve(kSettingsLineCount);
    for (const std::string& word : r.shortcuts.words)
        lines.push_back(word);
    lines.push_back(r.extraSpace);
    lines.push_back(TrueFalse(r.jumpForward));
    lines.push_back(TrueFalse(r.singleSexGroup));
    lines.push_back(r.bankPath.empty() ? std::string(kNoBankPath) : r.bankPath);
    lines.push_back(r.font.name);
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

void ParseSettings(const std::string& bytes, SettingsRecord& r, const std::string& path) {
    LineReader reader(bytes);
    if (reader.AtEnd())
        return;
    int lineNo = 0;
    auto text = [&]() {
        ++lineNo;
        return std::string(reader.ReadLine());
    };
    // "True"/"False" lines are on unless exactly "False"; "TRUE"/"FALSE" lines only when "TRUE".
    auto trueUnlessFalse = [&]() { return text() != "False"; };
    auto onlyIfTrue = [&]() { return text() == "TRUE"; };
    auto number = [&]() {
        const std::string line = text();
        return ParseNumber(line, lineNo, path);
    };

    for (std::string& word : r.shortcuts.words)
        word = text();
    r.extraSpace = text();
    r.jumpForward = trueUnlessFalse();
    r.singleSexGroup = trueUnlessFalse();
    r.bankPath = text();
    r.font.name = text();
    r.font.size = number();
    r.font.strikeOut = onlyIfTrue();
    r.font.underline = onlyIfTrue();
    r.font.colour = number();
    r.font.bold = onlyIfTrue();
    r.font.italic = onlyIfTrue();
    r.colours.bankBackground = number();
    r.colours.bankText = number();
    r.colours.reportBackground = number();
    r.colours.reportText = number();
}

namespace {

void WriteRecord(const std::string& path, const SettingsRecord& record) {
    const std::filesystem::path parent = std::filesystem::u8path(path).parent_path();
    if (!parent.empty() && !FileExists(parent.u8string()))
        MakeFolders(parent.u8string());
    WriteFileAtomically(path, FormatSettings(record));
}

} // namespace

void WriteDefaultSettings(const std::string& path) {
    WriteRecord(path, SettingsRecord::Defaults());
}

void ReadSettings(const std::string& path, SettingsRecord& record) {
    ParseSettings(ReadWholeFile(path), record, path);
}

void WriteSettings(const std::string& path, const SettingsRecord& record) {
    WriteRecord(path, record);
}

} // namespace quillon

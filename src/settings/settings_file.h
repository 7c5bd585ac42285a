// The settings file "qbk.cfg": 25 lines whose meaning is given by their position.
#pragma once

#include "common/types.h"

#include <cstdint>
#include <string>

namespace quillon {

inline constexpr const char* kSettingsFileName = "qbk.cfg";
inline constexpr int kSettingsLineCount = 25;

struct ReportFontSettings {
    std::string name;
    std::int64_t size = 0; // points
    bool strikeOut = false;
    bool underline = false;
    ColourNumber colour = 0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFontSettings& o) const {
        return name == o.name && size == o.size && strikeOut == o.strikeOut &&
               underline == o.underline && colour == o.colour && bold == o.bold &&
               italic == o.italic;
    }
};

struct SettingsRecord {
    ShortcutTable shortcuts;
    std::string extraSpace;
    bool jumpForward = false;
    bool singleSexGroup = false;
    std::string bankPath; // the bank used last; "---" when none
    ReportFontSettings font;
    ColourSet colours;

    bool operator==(const SettingsRecord& o) const {
        return shortcuts == o.shortcuts && extraSpace == o.extraSpace &&
               jumpForward == o.jumpForward && singleSexGroup == o.singleSexGroup &&
               bankPath == o.bankPath && font == o.font && colours == o.colours;
    }

    // The values of a new settings file.
    static SettingsRecord Defaults();
};

// The per-user configuration folder for this program ($XDG_CONFIG_HOME/quillon or
// ~/.config/quillon; the usual application data folder on Windows).
std::string UserConfigFolder();

// The settings file beside the program when one is there or the folder is writable (a
// portable copy); otherwise in the user's configuration folder (an installed copy).
std::string SettingsFilePath(const std::string& exeFolder, const std::string& userConfigFolder);
std::string SettingsFilePath(const std::string& exeFolder);

// The 25 lines, each ended by CR LF.
std::string FormatSettings(const SettingsRecord& record);

// Reads into a record that holds the values in force before reading: an empty file leaves it
// unchanged, missing lines read as empty (a number as 0), lines after the 25th are ignored.
// Throws InvalidNumberError for a number line that does not start with a whole number.
void ParseSettings(const std::string& bytes, SettingsRecord& record, const std::string& path);

void WriteDefaultSettings(const std::string& path);
void ReadSettings(const std::string& path, SettingsRecord& record);
void WriteSettings(const std::string& path, const SettingsRecord& record);

} // namespace quillon

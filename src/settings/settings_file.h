// The settings file "qbk.cfg": 25 lines whose meaning is given by their position.
#pragma once

#include "common/io_error.h"
#include "common/types.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr const char* kSettingsFileName = "qbk.cfg";
inline constexpr int kSettingsLineCount = 25;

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

// A text value as one line of the file: a line break (CR LF, CR or LF) becomes a space and a
// byte 26 is dropped, so no value can end a line or the file early.
std::string SettingsLineText(std::string_view value);

// The 25 lines, each ended by CR LF. Text values go through SettingsLineText; a bank path that
// holds a line break or a byte 26 is not stored ("---"), since no other path would be right.
std::string FormatSettings(const SettingsRecord& record);

// Reads every line into a record that holds the values in force before reading: an empty file
// leaves it unchanged, missing lines read as empty (a number as 0), lines after the 25th are
// ignored. A number line that does not start with a whole number takes its default value and
// is returned, in file order.
std::vector<InvalidNumberError> ParseSettings(const std::string& bytes, SettingsRecord& record,
                                              const std::string& path);

void WriteDefaultSettings(const std::string& path);
// Throws IoError when the file cannot be read; returns the number lines that were not numbers.
std::vector<InvalidNumberError> ReadSettings(const std::string& path, SettingsRecord& record);
void WriteSettings(const std::string& path, const SettingsRecord& record);

// How start-up went with the settings file.
struct SettingsStart {
    std::vector<std::exception_ptr> errors; // in the order they were met
    // The file holds values that were not read; keep it (KeepSettingsBackup) before it is
    // replaced.
    bool keepBackup = false;
};

// The start-up steps: the default file is written when none exists, then it is read. Nothing
// stops them: a file that cannot be created or read gives every value its default, a bad
// number line gives that value its default, and the errors are returned to be shown.
SettingsStart StartSettings(const std::string& path, SettingsRecord& record);

// Where the file that could not be read whole is kept: the same name with ".bak".
std::string SettingsBackupPath(const std::string& path);

// Keeps the file as it is at SettingsBackupPath: a copy of its bytes, or, when they cannot be
// read, the file itself moved there. Nothing to keep when there is no file; a path that is not
// a regular file throws, so that it is not replaced.
void KeepSettingsBackup(const std::string& path);

} // namespace quillon

// Where everything beyond the 25-line settings file lives: quillon.ini beside qbk.cfg for
// settings (grouped by feature), and the user's data folder for what is not a setting.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace quillon {

inline constexpr const char* kIniFileName = "quillon.ini";

// quillon.ini in the folder of the given qbk.cfg.
QString IniPathBeside(const QString& settingsPath);

// The INI file beside qbk.cfg, read now and written when the object goes or sync() is called.
// A stale lock beside it is cleared first.
std::unique_ptr<QSettings> OpenIni(const QString& settingsPath);

// Removes the lock file QSettings keeps beside the INI file while it writes (path + ".lock")
// unless a process still holds it; true when one was removed. QSettings waits until a lock is
// 30 seconds old unless it can tell its owner is gone, and it cannot when a killed run's
// number was given to this process, or the machine's name changed since (a new container).
bool ClearStaleIniLock(const QString& iniPath);

// quillon.ini may be edited by hand. Its values are read through these alone, so that every
// reader of a key (a dialog showing it, the feature acting on it) takes it the same way.

// yes, true, on and 1 are true; no, false, off and 0 are false; in any case, with blanks
// around. Anything else, or no value, gives nothing.
std::optional<bool> ParseIniBool(const QString& text);
bool ReadIniBool(const QSettings& ini, const QString& key, bool fallback);
// A whole number with blanks around; nothing when missing or not one.
std::optional<qlonglong> ReadIniNumber(const QSettings& ini, const QString& key);
// The value as written, line breaks kept.
QString IniText(const QSettings& ini, const QString& key);
// The value as one line, as written: line breaks (a hand edit may quote one in) become blanks.
// Nothing when the key is missing.
std::optional<QString> ReadIniLine(const QSettings& ini, const QString& key);

} // namespace quillon

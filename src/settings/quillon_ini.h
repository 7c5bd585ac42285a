// Where everything beyond the 25-line settings file lives: quillon.ini beside qbk.cfg for
// settings (grouped by feature), and the user's data folder for what is not a setting.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace quillon {

inline constexpr const char* kIniFileName = "quillon.ini";

// quillon.ini in the folder of the given qbk.cfg.
QString IniPathBeside(const QString& settingsPath);

// The INI file beside qbk.cfg, read now and written when the object goes or sync() is called.
std::unique_ptr<QSettings> OpenIni(const QString& settingsPath);

// The user's data folder (~/.local/share/quillon), created when missing. QUILLON_DATA_DIR, when
// set, stands in for it, so tests and a second copy never touch the user's own.
QString UserDataFolder();

} // namespace quillon

#include "settings/quillon_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillon {

QString IniPathBeside(const QString& settingsPath) {
    return QFileInfo(settingsPath).dir().filePath(QString::fromLatin1(kIniFileName));
}

std::unique_ptr<QSettings> OpenIni(const QString& settingsPath) {
    return std::make_unique<QSettings>(IniPathBeside(settingsPath), QSettings::IniFormat);
}

QString UserDataFolder() {
    QString folder = qEnvironmentVariable("QUILLON_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/quillon");
    QDir().mkpath(folder);
    return folder;
}

} // namespace quillon

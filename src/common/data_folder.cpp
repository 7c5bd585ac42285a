/*
 * Takes the folder from the environment or else the platform's per-user data location, and makes
 * it on every call.
 */
#include "common/data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace quillon {

QString UserDataFolder() {
    QString folder = qEnvironmentVariable("QUILLON_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/quillon");
    QDir().mkpath(folder);
    return folder;
}

} // namespace quillon

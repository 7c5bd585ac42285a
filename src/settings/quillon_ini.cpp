/*
 * Finds and opens the INI file beside a given settings file and reads switches, numbers and lines
 * of text from it. The readers all go through IniText, so a value is one piece of text before it
 * is parsed, and one that does not parse yields the caller's fallback or an empty result, not an
 * error. The user's data folder is worked out apart from the INI file.
 */
#include "settings/quillon_ini.h"

#include "widgets/single_line.h"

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

namespace {

// QSettings reads an unquoted value with commas as a list: a hand edit means the text as typed.
QString IniText(const QSettings& ini, const QString& key) {
    const QVariant value = ini.value(key);
    // An entry typed as a,b arrives as a list of two and comes back as "a, b", whatever spacing
    // followed the comma.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

std::optional<bool> ParseIniBool(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1") ||
        word == QLatin1String("yes") || word == QLatin1String("on"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0") ||
        word == QLatin1String("no") || word == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// A missing key reads as empty text, which is neither true nor false, so it gives the fallback
// just as an unknown word does.
bool ReadIniBool(const QSettings& ini, const QString& key, bool fallback) {
    return ParseIniBool(IniText(ini, key)).value_or(fallback);
}

std::optional<qlonglong> ReadIniNumber(const QSettings& ini, const QString& key) {
    bool ok = false;
    // The whole text must be a number: " 12 " gives 12, but "12 px" gives nullopt.
    const qlonglong number = IniText(ini, key).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QString> ReadIniLine(const QSettings& ini, const QString& key) {
    // Tells a missing key (nullopt) from a key whose value is empty.
    if (!ini.contains(key))
        return std::nullopt;
    return OneLineText(IniText(ini, key));
}

QString UserDataFolder() {
    // A variable that is set but empty counts as not set.
    QString folder = qEnvironmentVariable("QUILLON_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/quillon");
    QDir().mkpath(folder);
    return folder;
}

} // namespace quillon

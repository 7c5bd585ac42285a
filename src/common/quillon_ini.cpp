#include "common/quillon_ini.h"

#include "common/one_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace quillon {

QString IniPathBeside(const QString& settingsPath) {
    return QFileInfo(settingsPath).dir().filePath(QString::fromLatin1(kIniFileName));
}

namespace {

bool ProcessRuns(qint64 pid) {
#ifdef Q_OS_UNIX
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true; // QSettings' own check decides
#endif
}

} // namespace

bool ClearStaleIniLock(const QString& iniPath) {
    const QString lockPath = iniPath + QStringLiteral(".lock");
    QFile lock(lockPath);
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    // The owner's process number, program name, machine name, machine id, one a line.
    const QList<QByteArray> lines = lock.read(4096).split('\n');
    lock.close();
    bool numbered = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&numbered);
    const QByteArray host = lines.value(2).trimmed();
    const QByteArray machine = lines.value(3).trimmed();
    const bool thisMachine = host.isEmpty() || host == QSysInfo::machineHostName().toUtf8() ||
                             (!machine.isEmpty() && machine == QSysInfo::machineUniqueId());
    // A lock is held only for the moment of a write, by a process of this machine: one from
    // another machine sharing the folder is taken as stale too, at the cost of at most one
    // lost write of settings, rather than a window that waits half a minute.
    const bool held = numbered && pid > 0 && pid != QCoreApplication::applicationPid() &&
                      thisMachine && ProcessRuns(pid);
    return !held && QFile::remove(lockPath);
}

std::unique_ptr<QSettings> OpenIni(const QString& settingsPath) {
    const QString path = IniPathBeside(settingsPath);
    ClearStaleIniLock(path);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// QSettings reads an unquoted value with commas as a list: a hand edit means the text as typed.
QString IniText(const QSettings& ini, const QString& key) {
    const QVariant value = ini.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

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

bool ReadIniBool(const QSettings& ini, const QString& key, bool fallback) {
    return ParseIniBool(IniText(ini, key)).value_or(fallback);
}

std::optional<qlonglong> ReadIniNumber(const QSettings& ini, const QString& key) {
    bool ok = false;
    const qlonglong number = IniText(ini, key).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QString> ReadIniLine(const QSettings& ini, const QString& key) {
    if (!ini.contains(key))
        return std::nullopt;
    return OneLineText(IniText(ini, key));
}

} // namespace quillon

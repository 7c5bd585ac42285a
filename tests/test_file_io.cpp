// The file layer under the settings file, the comment bank and the report log: writes that are
// safe against links and kills, appends that leave whole entries, and odd files refused.
#include "bank/comment_bank.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "compose/report.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/child.h"
#include "support/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;
using quillon::test::InChild;
using quillon::test::kChildBlocked;
using quillon::test::LimitFileSize;
using quillon::test::ReadAll;
using quillon::test::WriteAll;

namespace {

SettingsRecord Changed() {
    SettingsRecord r = SettingsRecord::Defaults();
    r.shortcuts.words[0] = "their";
    r.colours.reportText = 255;
    return r;
}

QByteArray ChangedBytes() {
    return QByteArray::fromStdString(FormatSettings(Changed()));
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(path.toLocal8Bit().constData(), mode) == 0;
}

bool Link(const QString& target, const QString& link) {
    return ::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()) == 0;
}

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Virtual memory of this process, in bytes.
rlim_t VirtualSize() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return static_cast<rlim_t>(line.mid(7).trimmed().split(' ').first().toULongLong())
                   << 10;
    return 0;
}

// Lets the process take only so many more bytes of memory; for a child only.
void LimitMemory(rlim_t more) {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = VirtualSize() + more;
    ::setrlimit(RLIMIT_AS, &limit);
}

} // namespace

class TestFileIo : public QObject {
    Q_OBJECT
  private slots:
    void settingsWrittenThroughLinks_data();
    void settingsWrittenThroughLinks();
    void plantedLinkIsNeverFollowed();
    void fileRewrittenInPlaceIsNeverEmptied();
    void failedLogAppendIsCutBack();
    void oddFilesRefused_data();
    void oddFilesRefused();
    void bankOverSizeLimitRefused();
    void outOfMemoryNamesTheFile();
};

void TestFileIo::settingsWrittenThroughLinks_data() {
    QTest::addColumn<QString>("link");   // what qbk.cfg holds: empty for a plain file
    QTest::addColumn<QString>("target"); // the file written, relative to the folder
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("mode"); // of the target before and after
    QTest::newRow("plain file keeps its permissions")
        << QString() << QString("qbk.cfg") << true << 0600;
    QTest::newRow("relative link")
        << QString("real/qbk.cfg") << QString("real/qbk.cfg") << true << 0640;
    QTest::newRow("absolute link")
        << QString("@/real/qbk.cfg") << QString("real/qbk.cfg") << true << 0604;
    QTest::newRow("link to a link") << QString("second") << QString("real/qbk.cfg") << true << 0600;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QTest::newRow("link to a missing file") << QString("real/new.cfg") << QString("real/new.cfg")
                                            << false << static_cast<int>(0666 & ~mask);
}

// The user's own link stays a link, the file at its end takes the new settings and keeps its
// permissions; nothing else is left in the folders.
void TestFileIo::settingsWrittenThroughLinks() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString path = dir.filePath("qbk.cfg");
    const QString targetPath = dir.filePath(target);
    if (targetExists) {
        QVERIFY(WriteAll(targetPath, "old"));
        QVERIFY(SetMode(targetPath, static_cast<mode_t>(mode)));
    }
    if (link == "second") {
        QVERIFY(Link("real/qbk.cfg", dir.filePath("second")));
        QVERIFY(Link("second", path));
    } else if (!link.isEmpty()) {
        QVERIFY(Link(link.startsWith('@') ? dir.path() + link.mid(1) : link, path));
    }

    WriteSettings(path.toStdString(), Changed());

    QCOMPARE(QFileInfo(path).isSymLink(), !link.isEmpty());
    QCOMPARE(ReadAll(targetPath), ChangedBytes());
    QCOMPARE(ReadAll(path), ChangedBytes());
    QCOMPARE(static_cast<int>(ModeOf(targetPath)), mode);
    QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             target.startsWith("real/") ? 1 : 0);
}

// A link planted where a temporary file could be expected is neither written through nor moved
// into place.
void TestFileIo::plantedLinkIsNeverFollowed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    QVERIFY(WriteAll(path, "old"));
    QVERIFY(WriteAll(dir.filePath("victim"), "victim's own"));
    QVERIFY(Link(dir.filePath("victim"), path + ".new"));

    WriteSettings(path.toStdString(), Changed());
    WriteDefaultSettings(path.toStdString() + ".other");

    QCOMPARE(ReadAll(dir.filePath("victim")), QByteArray("victim's own"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(ReadAll(path), ChangedBytes());
    QVERIFY(QFileInfo(path + ".new").isSymLink());
    QCOMPARE(Entries(dir), (QStringList{"qbk.cfg", "qbk.cfg.new", "qbk.cfg.other", "victim"}));
}

// Only the file may be written, not its folder: it is rewritten in place, cut to its new length,
// and a write that fails at once leaves it whole instead of empty.
void TestFileIo::fileRewrittenInPlaceIsNeverEmptied() {
    if (::geteuid() != 0)
        QSKIP("needs root to drop to a plain user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    SettingsRecord longer = Changed();
    longer.bankPath = std::string(300, 'b');
    WriteSettings(path.toStdString(), longer);
    QVERIFY(SetMode(path, 0666));
    QVERIFY(SetMode(dir.path(), 0755));

    const auto asNobody = [&](rlim_t sizeLimit) {
        return InChild([&] {
            if (!quillon::test::BecomeNobody())
                return 3;
            if (sizeLimit != RLIM_INFINITY)
                LimitFileSize(sizeLimit);
            try {
                WriteSettings(path.toStdString(), Changed());
            } catch (const IoError& e) {
                return e.Description() == std::strerror(EFBIG) ? 1 : 2;
            }
            return 0;
        });
    };
    QCOMPARE(asNobody(RLIM_INFINITY), 0);
    QCOMPARE(ReadAll(path), ChangedBytes());

    // Nothing at all can be written now: the file must still hold what it held.
    QCOMPARE(asNobody(0), 1);
    QCOMPARE(ReadAll(path), ChangedBytes());
    QCOMPARE(Entries(dir), QStringList{"qbk.cfg"});
}

// The log has room for 4 KB more; a 20,000-character report fails, and the log keeps only its
// whole entries, so that the retry after making room adds one whole entry.
void TestFileIo::failedLogAppendIsCutBack() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath("log.txt");
    AppendReportLogEntry(log.toStdString(), "Amy", "Amy works well.");
    const QByteArray before = ReadAll(log);
    const std::string report(20000, 'w');

    const int outcome = InChild([&] {
        LimitFileSize(static_cast<rlim_t>(before.size()) + 4096);
        try {
            AppendReportLogEntry(log.toStdString(), "Bob", report);
        } catch (const IoError& e) {
            return e.Description() == std::strerror(EFBIG) && e.Path() == log.toStdString() ? 0 : 2;
        }
        return 1;
    });
    QCOMPARE(outcome, 0);
    QCOMPARE(ReadAll(log), before);

    AppendReportLogEntry(log.toStdString(), "Bob", report);
    QCOMPARE(ReadAll(log), before + QByteArray::fromStdString(ReportLogEntry("Bob", report)));
}

void TestFileIo::oddFilesRefused_data() {
    QTest::addColumn<QString>("kind"); // "fifo", "folder" or "device" (a link to /dev/zero)
    QTest::addColumn<QString>("use");  // the file's role and the operation on it
    for (const char* kind : {"fifo", "folder", "device"})
        for (const char* use :
             {"bank read", "settings read", "settings write", "log append", "log chosen"})
            QTest::addRow("%s as %s", kind, use) << QString(kind) << QString(use);
}

// Nothing waits on a FIFO or reads a device: each is refused at once, naming the file.
void TestFileIo::oddFilesRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, use);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("odd");
    if (kind == "fifo")
        QVERIFY(::mkfifo(path.toLocal8Bit().constData(), 0666) == 0);
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("odd"));
    else
        QVERIFY(Link("/dev/zero", path));
    const std::string p = path.toStdString();
    const std::function<void()> steps[] = {[&] { ReadCommentBank(p); },
                                           [&] {
                                               SettingsRecord r;
                                               ReadSettings(p, r);
                                           },
                                           [&] { WriteSettings(p, Changed()); },
                                           [&] { AppendReportLogEntry(p, "Amy", "Good."); },
                                           [&] { CreateFileIfMissing(p); }};
    const QStringList uses = {"bank read", "settings read", "settings write", "log append",
                              "log chosen"};
    const std::function<void()>& step = steps[uses.indexOf(use)];

    const int outcome = InChild([&] {
        // A device read whole would take all memory first.
        if (!UnderAddressSanitizer())
            LimitMemory(rlim_t{512} << 20);
        try {
            step();
        } catch (const IoError& e) {
            if (e.Description() == "Not a regular file" && e.Path() == p)
                return 0;
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 3;
        }
        return 1;
    });
    QVERIFY2(outcome != kChildBlocked, "blocked");
    QCOMPARE(outcome, 0);
    QCOMPARE(QFileInfo(path).isSymLink(), kind == "device");
    QCOMPARE(QFileInfo(path).isFile(), false);
}

void TestFileIo::bankOverSizeLimitRefused() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("huge.txt");
    QFile huge(path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize((qint64{64} << 20) + 1)); // sparse: no room taken on the disk
    huge.close();
    try {
        ReadCommentBank(path.toStdString());
        QFAIL("no error raised");
    } catch (const IoError& e) {
        QCOMPARE(QString::fromStdString(e.Description()), QString("File is larger than 64 MB"));
        QCOMPARE(e.Path(), path.toStdString());
    }
}

// With memory short, reading a large bank fails naming the bank, not as a bare bad_alloc.
void TestFileIo::outOfMemoryNamesTheFile() {
    if (UnderAddressSanitizer())
        QSKIP("the address sanitizer reserves more memory than any limit allows");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("large.txt");
    QFile large(path);
    QVERIFY(large.open(QIODevice::WriteOnly));
    // The largest bank allowed: more than any block the allocator may hold in reserve.
    QVERIFY(large.resize(qint64{64} << 20));
    large.close();
    const int outcome = InChild([&] {
        LimitMemory(rlim_t{16} << 20);
        try {
            ReadCommentBank(path.toStdString());
        } catch (const IoError& e) {
            return e.Description() == std::strerror(ENOMEM) && e.Path() == path.toStdString() ? 0
                                                                                              : 2;
        } catch (const std::bad_alloc&) {
            return 3;
        }
        return 1;
    });
    QCOMPARE(outcome, 0);
}

QTEST_APPLESS_MAIN(TestFileIo)
#include "test_file_io.moc"

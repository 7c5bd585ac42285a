#include "common/io_error.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"

#include <cstdint>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;

Q_DECLARE_METATYPE(quillon::SettingsRecord)

namespace quillon {
// Shows a record as its file lines when a comparison fails.
char* toString(const SettingsRecord& r) {
    QByteArray text = QByteArray::fromStdString(FormatSettings(r));
    text.replace("\r\n", "|");
    return qstrdup(text.constData());
}
} // namespace quillon

namespace {

using quillon::test::ReadAll;
using quillon::test::WriteAll;

QByteArray Lines(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + end;
    return out;
}

QByteArrayList DefaultLines() {
    return {"his",      "her",   "he",    "she",      "him", "her",      "<",  "<",     ">",
            ">",        " ",     "False", "False",    "---", "arial",    "10", "FALSE", "FALSE",
            "16777215", "FALSE", "FALSE", "16777215", "0",   "16777147", "0"};
}

// A record whose every field differs from the defaults.
SettingsRecord AllChanged() {
    SettingsRecord r;
    r.shortcuts.words = {"him's",  "her's", "He",       "She", "",
                         " them ", "son",   "daughter", "boy", "girl"};
    r.extraSpace = "  ";
    r.jumpForward = true;
    r.singleSexGroup = true;
    r.bankPath = "/home/t/banks/Year 7 \xC3\xA9t\xC3\xA9.qbk";
    r.font.name = "DejaVu Sans";
    r.font.size = 14;
    r.font.strikeOut = true;
    r.font.underline = true;
    r.font.colour = 255;
    r.font.bold = true;
    r.font.italic = true;
    r.colours.bankBackground = 12345;
    r.colours.bankText = 65280;
    r.colours.reportBackground = -7;
    r.colours.reportText = 16711680;
    return r;
}

QByteArrayList AllChangedLines() {
    return {"him's",
            "her's",
            "He",
            "She",
            "",
            " them ",
            "son",
            "daughter",
            "boy",
            "girl",
            "  ",
            "True",
            "True",
            "/home/t/banks/Year 7 \xC3\xA9t\xC3\xA9.qbk",
            "DejaVu Sans",
            "14",
            "TRUE",
            "TRUE",
            "255",
            "TRUE",
            "TRUE",
            "12345",
            "65280",
            "-7",
            "16711680"};
}

// The values in force before a read; none of them is what any test file holds.
SettingsRecord Before() {
    SettingsRecord r;
    r.shortcuts.words = {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"};
    r.extraSpace = "before";
    r.jumpForward = false;
    r.singleSexGroup = false;
    r.bankPath = "before.qbk";
    r.font.name = "before";
    r.font.size = 99;
    r.font.strikeOut = true;
    r.font.underline = true;
    r.font.colour = 99;
    r.font.bold = true;
    r.font.italic = true;
    r.colours = {99, 99, 99, 99};
    return r;
}

// Copies the field that settings line n (1 to 25) holds.
void CopyLine(SettingsRecord& to, const SettingsRecord& from, int n) {
    if (n <= 10) {
        to.shortcuts.words[static_cast<std::size_t>(n - 1)] =
            from.shortcuts.words[static_cast<std::size_t>(n - 1)];
        return;
    }
    switch (n) {
    case 11:
        to.extraSpace = from.extraSpace;
        break;
    case 12:
        to.jumpForward = from.jumpForward;
        break;
    case 13:
        to.singleSexGroup = from.singleSexGroup;
        break;
    case 14:
        to.bankPath = from.bankPath;
        break;
    case 15:
        to.font.name = from.font.name;
        break;
    case 16:
        to.font.size = from.font.size;
        break;
    case 17:
        to.font.strikeOut = from.font.strikeOut;
        break;
    case 18:
        to.font.underline = from.font.underline;
        break;
    case 19:
        to.font.colour = from.font.colour;
        break;
    case 20:
        to.font.bold = from.font.bold;
        break;
    case 21:
        to.font.italic = from.font.italic;
        break;
    case 22:
        to.colours.bankBackground = from.colours.bankBackground;
        break;
    case 23:
        to.colours.bankText = from.colours.bankText;
        break;
    case 24:
        to.colours.reportBackground = from.colours.reportBackground;
        break;
    case 25:
        to.colours.reportText = from.colours.reportText;
        break;
    default:
        break;
    }
}

// What every line reads as when it is missing or empty.
SettingsRecord AllEmpty() {
    SettingsRecord r;
    r.shortcuts.words = {};
    r.extraSpace = "";
    r.jumpForward = true;
    r.singleSexGroup = true;
    r.bankPath = "";
    r.font = ReportFontSettings{};
    r.colours = {0, 0, 0, 0};
    return r;
}

QByteArrayList With(QByteArrayList lines, int n, const QByteArray& text) {
    lines[n - 1] = text;
    return lines;
}

template <typename Change> SettingsRecord Defaults(Change change) {
    SettingsRecord r = SettingsRecord::Defaults();
    change(r);
    return r;
}

// Restores one environment variable when the test ends.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~EnvGuard() {
        if (had_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray value_;
};

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
  private slots:
    void defaultFile();
    void formatAllChanged();
    void roundTrip();
    void parse_data();
    void parse();
    void invalidNumber_data();
    void invalidNumber();
    void settingsPath_data();
    void settingsPath();
    void userConfigFolder_data();
    void userConfigFolder();
    void writeCreatesConfigFolder();
    void readFailures_data();
    void readFailures();
    void writeFailures_data();
    void writeFailures();
    void failedWriteKeepsPreviousFile();
    void fileWritableInReadOnlyFolderIsRewrittenInPlace();
};

void TestSettingsFile::defaultFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    QVERIFY(WriteAll(path, QByteArray(4000, 'x')));
    WriteDefaultSettings(path.toStdString());
    QCOMPARE(ReadAll(path), ReadAll(QUILLON_TEST_DATA "/default_qbk.cfg"));
    QCOMPARE(ReadAll(path), Lines(DefaultLines()));
    QVERIFY(!QFile::exists(path + ".new"));

    SettingsRecord read = Before();
    ReadSettings(path.toStdString(), read);
    QCOMPARE(read, SettingsRecord::Defaults());
}

void TestSettingsFile::formatAllChanged() {
    QCOMPARE(QByteArray::fromStdString(FormatSettings(AllChanged())), Lines(AllChangedLines()));
    SettingsRecord noBank = AllChanged();
    noBank.bankPath.clear();
    QCOMPARE(QByteArray::fromStdString(FormatSettings(noBank)),
             Lines(With(AllChangedLines(), 14, "---")));
}

void TestSettingsFile::roundTrip() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("qbk.cfg").toStdString();
    WriteDefaultSettings(path);
    WriteSettings(path, AllChanged());
    SettingsRecord read = SettingsRecord::Defaults();
    ReadSettings(path, read);
    QCOMPARE(read, AllChanged());
}

void TestSettingsFile::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SettingsRecord>("expected");

    const QByteArrayList defaults = DefaultLines();
    QTest::newRow("defaults") << Lines(defaults) << SettingsRecord::Defaults();
    QTest::newRow("every value changed") << Lines(AllChangedLines()) << AllChanged();
    QTest::newRow("lf line ends") << Lines(AllChangedLines(), "\n") << AllChanged();
    QTest::newRow("cr line ends") << Lines(AllChangedLines(), "\r") << AllChanged();
    QTest::newRow("no final line end") << Lines(AllChangedLines()).chopped(2) << AllChanged();

    QTest::newRow("TRUE on line 12") << Lines(With(defaults, 12, "TRUE"))
                                     << Defaults([](SettingsRecord& r) { r.jumpForward = true; });
    QTest::newRow("false on line 13")
        << Lines(With(defaults, 13, "false"))
        << Defaults([](SettingsRecord& r) { r.singleSexGroup = true; });
    QTest::newRow("empty line 12") << Lines(With(defaults, 12, ""))
                                   << Defaults([](SettingsRecord& r) { r.jumpForward = true; });
    QTest::newRow("blank before False")
        << Lines(With(defaults, 12, " False"))
        << Defaults([](SettingsRecord& r) { r.jumpForward = true; });
    QTest::newRow("FALSE on line 13")
        << Lines(With(defaults, 13, "FALSE"))
        << Defaults([](SettingsRecord& r) { r.singleSexGroup = true; });
    QTest::newRow("True on line 17")
        << Lines(With(defaults, 17, "True")) << SettingsRecord::Defaults();
    QTest::newRow("TRUE with a blank on line 18")
        << Lines(With(defaults, 18, "TRUE ")) << SettingsRecord::Defaults();
    QTest::newRow("TRUE on line 21") << Lines(With(defaults, 21, "TRUE"))
                                     << Defaults([](SettingsRecord& r) { r.font.italic = true; });

    QTest::newRow("number with blanks around")
        << Lines(With(defaults, 24, " \t16777147 \t")) << SettingsRecord::Defaults();
    QTest::newRow("number followed by words")
        << Lines(With(defaults, 16, "12 point bold"))
        << Defaults([](SettingsRecord& r) { r.font.size = 12; });
    QTest::newRow("plus sign") << Lines(With(defaults, 16, "+12"))
                               << Defaults([](SettingsRecord& r) { r.font.size = 12; });
    QTest::newRow("leading zeros") << Lines(With(defaults, 23, "007"))
                                   << Defaults([](SettingsRecord& r) { r.colours.bankText = 7; });
    QTest::newRow("largest number")
        << Lines(With(defaults, 22, "9223372036854775807")) << Defaults([](SettingsRecord& r) {
               r.colours.bankBackground = std::numeric_limits<std::int64_t>::max();
           });
    QTest::newRow("smallest number")
        << Lines(With(defaults, 22, "-9223372036854775808")) << Defaults([](SettingsRecord& r) {
               r.colours.bankBackground = std::numeric_limits<std::int64_t>::min();
           });
    QTest::newRow("empty number line in the middle")
        << Lines(With(defaults, 16, "")) << Defaults([](SettingsRecord& r) { r.font.size = 0; });
    QTest::newRow("blank number line") << Lines(With(defaults, 19, " \t "))
                                       << Defaults([](SettingsRecord& r) { r.font.colour = 0; });

    QTest::newRow("three spaces kept") << Lines(With(defaults, 11, "   "))
                                       << Defaults([](SettingsRecord& r) { r.extraSpace = "   "; });
    QTest::newRow("text lines not trimmed")
        << Lines(With(With(defaults, 15, " arial\t"), 1, "")) << Defaults([](SettingsRecord& r) {
               r.font.name = " arial\t";
               r.shortcuts.words[0] = "";
           });

    SettingsRecord twenty = AllChanged();
    twenty.font.italic = false;
    twenty.colours = {0, 0, 0, 0};
    QTest::newRow("20 lines") << Lines(AllChangedLines().mid(0, 20)) << twenty;
    SettingsRecord one = AllEmpty();
    one.shortcuts.words[0] = "him's";
    QTest::newRow("one line") << QByteArray("him's") << one;
    QTest::newRow("one empty line") << QByteArray("\r\n") << AllEmpty();
    QTest::newRow("lines after the 25th ignored") << Lines(AllChangedLines() << "junk"
                                                                             << "more junk")
                                                  << AllChanged();
    SettingsRecord cut = AllEmpty();
    for (int n = 1; n <= 10; ++n)
        CopyLine(cut, AllChanged(), n);
    QTest::newRow("ctrl-z ends the file")
        << Lines(AllChangedLines().mid(0, 10)) + "\x1A" + Lines(AllChangedLines().mid(10)) << cut;

    QTest::newRow("empty file") << QByteArray() << Before();
    QTest::newRow("ctrl-z only") << QByteArray("\x1A\r\n") << Before();
}

void TestSettingsFile::parse() {
    QFETCH(QByteArray, bytes);
    QFETCH(SettingsRecord, expected);
    SettingsRecord record = Before();
    ParseSettings(bytes.toStdString(), record, "qbk.cfg");
    QCOMPARE(record, expected);

    // Whatever was read is written back as read, the empty path aside.
    if (expected.bankPath.empty())
        expected.bankPath = kNoBankPath;
    SettingsRecord again = Before();
    ParseSettings(FormatSettings(record), again, "qbk.cfg");
    QCOMPARE(again, expected);
}

void TestSettingsFile::invalidNumber_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("a word for the size") << 16 << QByteArray("big") << QByteArray("big");
    QTest::newRow("digits then letters") << 19 << QByteArray(" 12px ") << QByteArray("12px");
    QTest::newRow("decimal point") << 16 << QByteArray("10.5") << QByteArray("10.5");
    QTest::newRow("sign alone") << 22 << QByteArray("- 5") << QByteArray("-");
    QTest::newRow("hexadecimal") << 23 << QByteArray("0xFF") << QByteArray("0xFF");
    QTest::newRow("thousands separator")
        << 24 << QByteArray("16,777,147") << QByteArray("16,777,147");
    QTest::newRow("too large") << 25 << QByteArray("9223372036854775808")
                               << QByteArray("9223372036854775808");
    QTest::newRow("too small") << 25 << QByteArray("-9223372036854775809")
                               << QByteArray("-9223372036854775809");
}

void TestSettingsFile::invalidNumber() {
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, word);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    QVERIFY(WriteAll(path, Lines(With(AllChangedLines(), line, text))));

    SettingsRecord record = Before();
    try {
        ReadSettings(path.toStdString(), record);
        QFAIL("no error raised");
    } catch (const InvalidNumberError& e) {
        const QByteArray message(e.what());
        QVERIFY2(message.contains("\"" + word + "\""), message.constData());
        QVERIFY2(message.contains("line " + QByteArray::number(line)), message.constData());
        QVERIFY2(message.contains(path.toUtf8()), message.constData());
    }
    // The lines before the bad one were read; the rest keep the values from before.
    SettingsRecord expected = Before();
    for (int n = 1; n < line; ++n)
        CopyLine(expected, AllChanged(), n);
    QCOMPARE(record, expected);
}

void TestSettingsFile::settingsPath_data() {
    QTest::addColumn<QString>("exeFolder"); // relative to a fresh folder
    QTest::addColumn<bool>("trailingSlash");
    QTest::addColumn<QString>("expected"); // relative to the same folder
    QTest::newRow("writable program folder") << QString("bin") << false << QString("bin/qbk.cfg");
    QTest::newRow("trailing separator") << QString("bin") << true << QString("bin/qbk.cfg");
    QTest::newRow("missing program folder")
        << QString("gone") << false << QString("config/qbk.cfg");
    QTest::newRow("missing folder, trailing separator")
        << QString("gone") << true << QString("config/qbk.cfg");
}

void TestSettingsFile::settingsPath() {
    QFETCH(QString, exeFolder);
    QFETCH(bool, trailingSlash);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("bin"));
    const QString folder = dir.filePath(exeFolder) + (trailingSlash ? "/" : "");
    const std::string got =
        SettingsFilePath(folder.toStdString(), dir.filePath("config").toStdString());
    QCOMPARE(QString::fromStdString(got), dir.filePath(expected));
}

void TestSettingsFile::userConfigFolder_data() {
    QTest::addColumn<QByteArray>("xdg");   // null: unset
    QTest::addColumn<QString>("expected"); // "~" stands for HOME
    QTest::newRow("XDG_CONFIG_HOME set")
        << QByteArray("/tmp/xdg-here") << QString("/tmp/xdg-here/quillon");
    QTest::newRow("XDG_CONFIG_HOME relative is ignored")
        << QByteArray("relative/config") << QString("~/.config/quillon");
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("") << QString("~/.config/quillon");
    QTest::newRow("XDG_CONFIG_HOME unset") << QByteArray() << QString("~/.config/quillon");
}

void TestSettingsFile::userConfigFolder() {
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    EnvGuard guardXdg("XDG_CONFIG_HOME");
    EnvGuard guardHome("HOME");
    qputenv("HOME", "/home/teacher");
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
    expected.replace("~", "/home/teacher");
    QCOMPARE(QString::fromStdString(UserConfigFolder()), expected);

    // An installed copy, whose folder cannot take the file, uses that folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(QString::fromStdString(SettingsFilePath(dir.filePath("missing").toStdString())),
             expected + "/qbk.cfg");
    QCOMPARE(QString::fromStdString(SettingsFilePath(dir.path().toStdString())),
             dir.filePath("qbk.cfg"));
}

void TestSettingsFile::writeCreatesConfigFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config/quillon/qbk.cfg");
    WriteDefaultSettings(path.toStdString());
    QCOMPARE(ReadAll(path), Lines(DefaultLines()));
    WriteSettings(dir.filePath("other/deeper/qbk.cfg").toStdString(), AllChanged());
    QCOMPARE(ReadAll(dir.filePath("other/deeper/qbk.cfg")), Lines(AllChangedLines()));
}

void TestSettingsFile::readFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("missing file") << QString("qbk.cfg") << QByteArray("No such file or directory");
    QTest::newRow("a directory") << QString("folder") << QByteArray("Is a directory");
}

void TestSettingsFile::readFailures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, description);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const std::string path = dir.filePath(name).toStdString();
    SettingsRecord record = Before();
    try {
        ReadSettings(path, record);
        QFAIL("no error raised");
    } catch (const IoError& e) {
        QCOMPARE(QByteArray(e.Description().c_str()), description);
        QCOMPARE(e.Path(), path);
    }
    QCOMPARE(record, Before());
}

void TestSettingsFile::writeFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("failedPath"); // what the error names: the part that failed
    QTest::newRow("settings file is a directory")
        << QString("folder") << QByteArray("Is a directory") << QString("folder");
    QTest::newRow("a file as folder")
        << QString("file/qbk.cfg") << QByteArray("Not a directory") << QString("file/qbk.cfg.new");
    QTest::newRow("a file on the folder path")
        << QString("file/sub/qbk.cfg") << QByteArray("Not a directory") << QString("file/sub");
}

void TestSettingsFile::writeFailures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, description);
    QFETCH(QString, failedPath);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(WriteAll(dir.filePath("folder/inside"), "kept"));
    QVERIFY(WriteAll(dir.filePath("file"), "kept"));
    const std::string path = dir.filePath(name).toStdString();
    for (bool defaults : {true, false}) {
        try {
            if (defaults)
                WriteDefaultSettings(path);
            else
                WriteSettings(path, AllChanged());
            QFAIL("no error raised");
        } catch (const IoError& e) {
            QCOMPARE(QByteArray(e.Description().c_str()), description);
            QCOMPARE(QString::fromStdString(e.Path()), dir.filePath(failedPath));
        }
    }
    QCOMPARE(ReadAll(dir.filePath("folder/inside")), QByteArray("kept"));
    QCOMPARE(ReadAll(dir.filePath("file")), QByteArray("kept"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"file", "folder"}));
}

// The temporary file cannot be made (a folder is in its place), so the write fails before
// the old file is touched.
void TestSettingsFile::failedWriteKeepsPreviousFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    WriteSettings(path.toStdString(), AllChanged());
    const QByteArray before = ReadAll(path);
    QVERIFY(QDir(dir.path()).mkpath("qbk.cfg.new/blocker"));

    QVERIFY_THROWS_EXCEPTION(IoError,
                             WriteSettings(path.toStdString(), SettingsRecord::Defaults()));
    QVERIFY_THROWS_EXCEPTION(IoError, WriteDefaultSettings(path.toStdString()));
    QCOMPARE(ReadAll(path), before);
    QVERIFY(QFileInfo(dir.filePath("qbk.cfg.new/blocker")).isDir());

    SettingsRecord read = SettingsRecord::Defaults();
    ReadSettings(path.toStdString(), read);
    QCOMPARE(read, AllChanged());
}

void TestSettingsFile::fileWritableInReadOnlyFolderIsRewrittenInPlace() {
    // Permissions only bind a plain user: the write runs in a child that drops to "nobody".
    if (::geteuid() != 0)
        QSKIP("needs root to drop to a plain user");
    QTemporaryDir dir;
    const QString path = dir.filePath("qbk.cfg");
    WriteDefaultSettings(path.toStdString());
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther));
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0755) == 0);
    SettingsRecord changed = SettingsRecord::Defaults();
    changed.shortcuts.words[0] = "their";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        try {
            WriteSettings(path.toStdString(), changed);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    SettingsRecord read = SettingsRecord::Defaults();
    ReadSettings(path.toStdString(), read);
    QCOMPARE(read.shortcuts.words[0], std::string("their"));
    QVERIFY(!QFileInfo::exists(path + ".new"));
}

QTEST_APPLESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"

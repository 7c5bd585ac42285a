/*
 * Checks how a SettingsRecord turns into 25 lines of text and back, where the settings file is
 * looked for, and what happens when reading, writing or start-up fails. Most cases are table rows:
 * a file is built from the default or the all-changed lines with single lines replaced, and the
 * expected record is built the same way from the matching record. Parsing starts from Before() in
 * most tests, so a field the parser leaves alone shows up. File tests work in temporary folders of
 * their own. Steps that limit or give up rights of the process run in a child and report back by
 * exit number.
 */
#include "common/io_error.h"
#include "common/text.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "support/child.h"
#include "support/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;

// Lets a record travel in a QVariant, which the SettingsRecord columns and QFETCH below need. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(quillon::SettingsRecord)

namespace quillon {
// Shows a record as its file lines when a comparison fails.
char* toString(const SettingsRecord& r) {
    // QCOMPARE finds this overload through the namespace of its argument, so it has to stay in
    // quillon.
    QByteArray text = QByteArray::fromStdString(FormatSettings(r));
    // Puts the whole record on one line of the test log, as in "him's|her's|He|She||".
    text.replace("\r\n", "|");
    // Qt Test frees the text with delete[], which fits what qstrdup() allocates.
    return qstrdup(text.constData());
}
} // namespace quillon

namespace {

using quillon::test::InChild;
using quillon::test::LimitFileSize;
using quillon::test::ReadAll;
using quillon::test::WriteAll;

// The line end follows each line, the last one too: "a" and "b" give "a\r\nb\r\n". An empty list
// gives no bytes at all.
QByteArray Lines(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + end;
    return out;
}

// defaultFile() compares the written file with this list and with the sample default_qbk.cfg, so a
// changed default means changing both.
QByteArrayList DefaultLines() {
    return quillon::test::DefaultSettingsLines();
}

// A record whose every field differs from the defaults.
SettingsRecord AllChanged() {
    SettingsRecord r;
    // The empty word and the blanks around " them " show that empty lines keep their place and
    // that text is not trimmed.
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
    // Negative, so that a sign has to survive both writing and reading.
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

// Takes the list by value and returns the changed copy, so the caller's list stays as it was and
// calls can be nested to replace several lines. n counts from 1, like the line numbers in error
// messages.
QByteArrayList With(QByteArrayList lines, int n, const QByteArray& text) {
    lines[n - 1] = text;
    return lines;
}

// The default record with one change made by the caller's function, which gets it by reference.
// Table rows use it to state just the field that their changed line affects.
template <typename Change> SettingsRecord Defaults(Change change) {
    SettingsRecord r = SettingsRecord::Defaults();
    change(r);
    return r;
}

// Sets the text value of settings line n (1 to 11, 14 or 15).
void SetText(SettingsRecord& r, int n, const std::string& value) {
    // The last branch takes whatever number is left, so a number or flag line passed here would
    // end up in the font name.
    if (n <= 10)
        r.shortcuts.words[static_cast<std::size_t>(n - 1)] = value;
    else if (n == 11)
        r.extraSpace = value;
    else if (n == 14)
        r.bankPath = value;
    else
        r.font.name = value;
}

// A text value as it reads back once written: every line break a space, every byte 26 gone.
std::string AsOneLine(std::string value) {
    // Pairs go first, so that CR LF becomes one space and not two. Each round removes a pair,
    // which ends the loop.
    for (std::size_t at; (at = value.find("\r\n")) != std::string::npos;)
        value.replace(at, 2, " ");
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    // Byte 26 has to go last. In ">\r\x1A\n" the CR and LF are not neighbours and become two
    // spaces; taking the byte out first would join them into a pair and give one.
    value.erase(std::remove(value.begin(), value.end(), '\x1A'), value.end());
    return value;
}

// What a record reads back as once written.
SettingsRecord Stored(SettingsRecord r) {
    // Mirrors in a few lines what FormatSettings() followed by ParseSettings() must do to the text
    // values. Numbers and flags come back as they were.
    for (std::string& word : r.shortcuts.words)
        word = AsOneLine(word);
    r.extraSpace = AsOneLine(r.extraSpace);
    r.font.name = AsOneLine(r.font.name);
    // A path is not mended like the other texts, since a path with a character replaced would name
    // another file. It is given up as a whole and reads back as no bank; an empty path does the
    // same.
    if (r.bankPath.empty() ||
        r.bankPath.find_first_of(std::string("\r\n\x1A")) != std::string::npos)
        r.bankPath = kNoBankPath;
    return r;
}

// Counts the places where part begins, moving on by one byte after each hit: "\r\n\r\n" holds
// "\r\n" twice.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Restores one environment variable when the test ends.
class EnvGuard {
  public:
    // Remembers whether the variable was set apart from its value, because a variable set to
    // nothing must not come back as unset, nor the other way round.
    explicit EnvGuard(const char* name)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    // Runs as well when a failing QCOMPARE returns early, so a failed test does not leave its
    // environment to the next one.
    ~EnvGuard() {
        if (had_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }

  private:
    // The pointer is kept, not the text, so the name must outlive the guard; a string literal
    // does.
    const char* name_;
    bool had_;
    QByteArray value_;
};

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once for each row.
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
    void lineBreaksInValues_data();
    void lineBreaksInValues();
    void writerKeepsTwentyFiveLines();
    void startAfterBadFile_data();
    void startAfterBadFile();
    void backupOfUnreadableFile();
    void fileWritableInReadOnlyFolderIsRewrittenInPlace();
};

void TestSettingsFile::defaultFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    // A long old file, so that bytes of it left behind after the new text would break the
    // comparison.
    QVERIFY(WriteAll(path, QByteArray(4000, 'x')));
    WriteDefaultSettings(path.toStdString());
    QCOMPARE(ReadAll(path), ReadAll(QUILLON_TEST_DATA "/default_qbk.cfg"));
    QCOMPARE(ReadAll(path), Lines(DefaultLines()));
    // No ".new" file may stay beside the settings once the write has succeeded.
    QVERIFY(!QFile::exists(path + ".new"));

    // Starts from values unlike the defaults, so the comparison proves that the file supplied
    // them.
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
    // Written over an existing file, as happens each time settings are saved again. The record
    // read into starts at the defaults, which differ from AllChanged() throughout, so a line left
    // unread is noticed.
    WriteSettings(path, AllChanged());
    SettingsRecord read = SettingsRecord::Defaults();
    ReadSettings(path, read);
    QCOMPARE(read, AllChanged());
}

// Rows give the bytes of a file and the record they must produce from Before(). They cover line
// ends, flags, numbers, texts and files with too few or too many lines.
void TestSettingsFile::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SettingsRecord>("expected");

    const QByteArrayList defaults = DefaultLines();
    QTest::newRow("defaults") << Lines(defaults) << SettingsRecord::Defaults();
    QTest::newRow("every value changed") << Lines(AllChangedLines()) << AllChanged();
    // A lone LF or a lone CR ends a line just as CR LF does, with the same values read.
    QTest::newRow("lf line ends") << Lines(AllChangedLines(), "\n") << AllChanged();
    QTest::newRow("cr line ends") << Lines(AllChangedLines(), "\r") << AllChanged();
    // chopped(2) takes off the last CR LF; the 25th line still counts without it.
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
    // The font flags work the other way round: exactly "TRUE" is on and anything else is off, so
    // "True" or a trailing blank leaves the flag off.
    QTest::newRow("True on line 17")
        << Lines(With(defaults, 17, "True")) << SettingsRecord::Defaults();
    QTest::newRow("TRUE with a blank on line 18")
        << Lines(With(defaults, 18, "TRUE ")) << SettingsRecord::Defaults();
    QTest::newRow("TRUE on line 21") << Lines(With(defaults, 21, "TRUE"))
                                     << Defaults([](SettingsRecord& r) { r.font.italic = true; });

    // Blanks and tabs around a number are dropped, unlike those around a text value.
    QTest::newRow("number with blanks around")
        << Lines(With(defaults, 24, " \t16777147 \t")) << SettingsRecord::Defaults();
    // The first word on the line is the number and the rest is ignored, so "12 point bold" gives
    // 12. That word must be a number as a whole: invalidNumber() has "12px" refused.
    QTest::newRow("number followed by words")
        << Lines(With(defaults, 16, "12 point bold"))
        << Defaults([](SettingsRecord& r) { r.font.size = 12; });
    QTest::newRow("plus sign") << Lines(With(defaults, 16, "+12"))
                               << Defaults([](SettingsRecord& r) { r.font.size = 12; });
    // Read as decimal despite the zeros in front.
    QTest::newRow("leading zeros") << Lines(With(defaults, 23, "007"))
                                   << Defaults([](SettingsRecord& r) { r.colours.bankText = 7; });
    // The two ends of the 64-bit range are still accepted; one step further on either side is an
    // error in invalidNumber().
    QTest::newRow("largest number")
        << Lines(With(defaults, 22, "9223372036854775807")) << Defaults([](SettingsRecord& r) {
               r.colours.bankBackground = std::numeric_limits<std::int64_t>::max();
           });
    QTest::newRow("smallest number")
        << Lines(With(defaults, 22, "-9223372036854775808")) << Defaults([](SettingsRecord& r) {
               r.colours.bankBackground = std::numeric_limits<std::int64_t>::min();
           });
    // An empty or blank number line is 0 and no error. It does not fall back on the default size
    // of 10, as a word that is not a number does.
    QTest::newRow("empty number line in the middle")
        << Lines(With(defaults, 16, "")) << Defaults([](SettingsRecord& r) { r.font.size = 0; });
    QTest::newRow("blank number line") << Lines(With(defaults, 19, " \t "))
                                       << Defaults([](SettingsRecord& r) { r.font.colour = 0; });

    QTest::newRow("three spaces kept") << Lines(With(defaults, 11, "   "))
                                       << Defaults([](SettingsRecord& r) { r.extraSpace = "   "; });
    // Both the blank in front and the tab behind belong to the font name, and an empty first line
    // gives an empty word.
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
    // One line end is enough to make a file with content: its first line is empty and the other 24
    // are missing, which read alike. A file of no bytes, further down, changes nothing instead.
    QTest::newRow("one empty line") << QByteArray("\r\n") << AllEmpty();
    QTest::newRow("lines after the 25th ignored") << Lines(AllChangedLines() << "junk"
                                                                             << "more junk")
                                                  << AllChanged();
    SettingsRecord cut = AllEmpty();
    for (int n = 1; n <= 10; ++n)
        CopyLine(cut, AllChanged(), n);
    QTest::newRow("ctrl-z ends the file")
        << Lines(AllChangedLines().mid(0, 10)) + "\x1A" + Lines(AllChangedLines().mid(10)) << cut;

    // With nothing to read, the record keeps the values it had. A file that starts with byte 26 is
    // treated the same, whatever comes after it.
    QTest::newRow("empty file") << QByteArray() << Before();
    QTest::newRow("ctrl-z only") << QByteArray("\x1A\r\n") << Before();
}

// Each row is checked twice: the bytes must give the expected record, and that record, written and
// parsed again, must give the same one.
void TestSettingsFile::parse() {
    QFETCH(QByteArray, bytes);
    QFETCH(SettingsRecord, expected);
    SettingsRecord record = Before();
    ParseSettings(bytes.toStdString(), record, "qbk.cfg");
    QCOMPARE(record, expected);

    // Whatever was read is written back as read, the empty path aside.
    if (expected.bankPath.empty())
        expected.bankPath = kNoBankPath;
    // Starts from Before() again, so the second result owes nothing to the first.
    SettingsRecord again = Before();
    ParseSettings(FormatSettings(record), again, "qbk.cfg");
    QCOMPARE(again, expected);
}

// word is what the error message must quote: the first word of the line without the blanks around
// it, so " 12px " is quoted as "12px" and "- 5" as "-".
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
    // One more than the largest 64-bit number, which ends in 807. The next row goes one below the
    // smallest.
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

    // A second bad number further on is reported too, and costs only its own value.
    const int second = line == 25 ? 22 : 25;
    // The second bad line is 25, or 22 when the row itself uses 25, so the two never fall on the
    // same line.
    QVERIFY(WriteAll(path, Lines(With(With(AllChangedLines(), line, text), second, "x"))));

    SettingsRecord record = Before();
    // Bad numbers come back as a list instead of being thrown, so the rest of the file can still
    // be read.
    const std::vector<InvalidNumberError> bad = ReadSettings(path.toStdString(), record);
    QCOMPARE(bad.size(), std::size_t{2});
    const QByteArray message(bad[line < second ? 0 : 1].what());
    QVERIFY2(message.contains("\"" + word + "\""), message.constData());
    QVERIFY2(message.contains("line " + QByteArray::number(line)), message.constData());
    QVERIFY2(message.contains(path.toUtf8()), message.constData());
    // Every other line is read; the bad ones take their default values.
    SettingsRecord expected = AllChanged();
    // The default value, not the 99 that Before() held and not the 0 of an empty line.
    CopyLine(expected, SettingsRecord::Defaults(), line);
    CopyLine(expected, SettingsRecord::Defaults(), second);
    QCOMPARE(record, expected);
}

// The file belongs beside the program when that folder can take it and in the config folder
// otherwise. A missing program folder stands for one that cannot.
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
    // A slash at the end must not be doubled: "bin/" still has to give "bin/qbk.cfg".
    const QString folder = dir.filePath(exeFolder) + (trailingSlash ? "/" : "");
    const std::string got =
        SettingsFilePath(folder.toStdString(), dir.filePath("config").toStdString());
    QCOMPARE(QString::fromStdString(got), dir.filePath(expected));
}

// Unset, empty and relative values of XDG_CONFIG_HOME all lead to .config under HOME; an absolute
// one is used as it is.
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
    // Both guards are made before the first change, so they hold the values the process started
    // with.
    EnvGuard guardXdg("XDG_CONFIG_HOME");
    EnvGuard guardHome("HOME");
    qputenv("HOME", "/home/teacher");
    // A null array means the variable is unset, while QByteArray("") is empty but not null and
    // sets it to nothing. isEmpty() would merge the two rows.
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
    expected.replace("~", "/home/teacher");
    QCOMPARE(QString::fromStdString(UserConfigFolder()), expected);

    // An installed copy, whose folder cannot take the file, uses that folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Called without a config folder, SettingsFilePath() must fall back on the one
    // UserConfigFolder() gives under the environment set above.
    QCOMPARE(QString::fromStdString(SettingsFilePath(dir.filePath("missing").toStdString())),
             expected + "/qbk.cfg");
    // The temporary folder exists and can be written, so here the file goes beside the program.
    QCOMPARE(QString::fromStdString(SettingsFilePath(dir.path().toStdString())),
             dir.filePath("qbk.cfg"));
}

void TestSettingsFile::writeCreatesConfigFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither "config" nor "quillon" exists yet, so the writer has to create two levels of
    // folders. WriteSettings() must do the same below.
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
    QTest::newRow("a directory") << QString("folder") << QByteArray("Not a regular file");
}

// A file that cannot be read at all is thrown as IoError, unlike a bad number, which is returned.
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
    // The failed read must leave the record alone, with no field reset or half filled.
    QCOMPARE(record, Before());
}

// The path in the error is the step that failed. With "file/qbk.cfg" the parent exists but is no
// folder, so the settings path is named; with "file/sub/qbk.cfg" making the folder "file/sub"
// fails first, and that is named.
void TestSettingsFile::writeFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("failedPath"); // what the error names: the part that failed
    QTest::newRow("settings file is a directory")
        << QString("folder") << QByteArray("Not a regular file") << QString("folder");
    QTest::newRow("a file as folder")
        << QString("file/qbk.cfg") << QByteArray("Not a directory") << QString("file/qbk.cfg");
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
    // Contents to look for afterwards: a writer that replaced the folder or the file would lose
    // them.
    QVERIFY(WriteAll(dir.filePath("folder/inside"), "kept"));
    QVERIFY(WriteAll(dir.filePath("file"), "kept"));
    const std::string path = dir.filePath(name).toStdString();
    // Both writers must fail alike, so each row runs once for each.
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
    // The list is sorted by name and must hold just the two entries made above, so a failed write
    // leaves no new file or folder here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"file", "folder"}));
}

// The new file cannot be written whole (the process may not write files that large), so the
// write fails before the old file is touched, and leaves nothing of its own behind.
void TestSettingsFile::failedWriteKeepsPreviousFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("qbk.cfg");
    WriteSettings(path.toStdString(), AllChanged());
    const QByteArray before = ReadAll(path);

    // The limit holds for the whole process, so it is set in a child and ends with it. The child
    // answers with a number: 0 when both writers failed as they should, 1 when one succeeded, 2
    // for a different error or path.
    const int outcome = InChild([&] {
        // 16 bytes are too few for any settings file: 25 line ends alone take 50.
        LimitFileSize(16);
        for (bool defaults : {true, false}) {
            try {
                if (defaults)
                    WriteDefaultSettings(path.toStdString());
                else
                    WriteSettings(path.toStdString(), SettingsRecord::Defaults());
                return 1;
            } catch (const IoError& e) {
                // The error must name the settings file itself, since that is the path the user
                // knows.
                if (e.Description() != std::strerror(EFBIG) || e.Path() != path.toStdString())
                    return 2;
            }
        }
        return 0;
    });
    QCOMPARE(outcome, 0);
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"qbk.cfg"});
}

void TestSettingsFile::lineBreaksInValues_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");
    // The pair becomes one blank: "her\r\n" is written as "her ".
    QTest::newRow("word pasted with its line break")
        << 2 << QByteArray("her\r\n") << QByteArray("her ");
    QTest::newRow("word with a line feed inside")
        << 1 << QByteArray("his\nown") << QByteArray("his own");
    QTest::newRow("lone carriage returns") << 5 << QByteArray("\rhim\r") << QByteArray(" him ");
    // The literal is in two parts because "\x1Ae" would take the e as another hexadecimal digit.
    QTest::newRow("pasted ctrl-z") << 3
                                   << QByteArray("h\x1A"
                                                 "e")
                                   << QByteArray("he");
    // CR and LF are apart when line breaks are replaced, so each leaves a space of its own, and
    // then byte 26 goes: two spaces follow the ">".
    QTest::newRow("ctrl-z between CR and LF") << 10 << QByteArray(">\r\x1A\n") << QByteArray(">  ");
    QTest::newRow("extra space text") << 11 << QByteArray(" \r\n ") << QByteArray("   ");
    QTest::newRow("font name") << 15 << QByteArray("DejaVu\nSans") << QByteArray("DejaVu Sans");
    // A bank path with a line break or byte 26 is not turned into one line but replaced by "---",
    // the mark for no bank.
    QTest::newRow("bank path with a line feed")
        << 14 << QByteArray("/home/t/Year 7\n.qbk") << QByteArray("---");
    QTest::newRow("bank path with a carriage return")
        << 14 << QByteArray("/home/t/Year 7.qbk\r") << QByteArray("---");
    QTest::newRow("bank path with ctrl-z") << 14 << QByteArray("bank\x1A.qbk") << QByteArray("---");
    // Tab and byte 1 neither end a line nor end the file, so they are kept.
    QTest::newRow("other controls stay") << 4 << QByteArray("s\the\x01") << QByteArray("s\the\x01");
}

void TestSettingsFile::lineBreaksInValues() {
    QFETCH(int, line);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    SettingsRecord record = SettingsRecord::Defaults();
    SetText(record, line, value.toStdString());
    const QByteArray file = QByteArray::fromStdString(FormatSettings(record));
    // The whole file is compared, so a value that spilled on to a second line would show as
    // shifted lines.
    QCOMPARE(file, Lines(With(DefaultLines(), line, written)));

    // Read back, the file gives every other value unchanged.
    SettingsRecord back = Before();
    ParseSettings(file.toStdString(), back, "qbk.cfg");
    SettingsRecord expected = SettingsRecord::Defaults();
    SetText(expected, line, written.toStdString());
    QCOMPARE(back, expected);
}

// Any record at all is written as exactly 25 lines, each ended by CR LF, that read back as the
// record with its values made one line each.
void TestSettingsFile::writerKeepsTwentyFiveLines() {
    // A fixed seed, so a failing record turns up again on the next run.
    QRandomGenerator random(20250611);
    // Mixes the bytes the format treats specially with a NUL, a quote and 0xFF, which is never
    // valid in UTF-8. The two bytes of an accented letter are drawn singly, so texts may hold
    // broken UTF-8 that must pass through unchanged.
    static const char kPieces[] = {'a', 'Z',  ' ',    '~',    '\r',   '\n', '\x1A', '\t',
                                   '"', '\0', '\xC3', '\xA9', '\xFF', '-',  '1'};
    auto text = [&] {
        std::string s;
        // The upper bound is left out, so a text has 0 to 8 bytes and empty values occur too.
        for (int n = random.bounded(0, 9); n > 0; --n)
            s.push_back(kPieces[random.bounded(static_cast<int>(sizeof kPieces))]);
        return s;
    };
    // The cast spreads the values over the whole signed 64-bit range, negative ones included.
    auto number = [&] { return static_cast<std::int64_t>(random.generate64()); };
    auto yes = [&] { return random.bounded(2) == 1; };
    for (int i = 0; i < 5000; ++i) {
        SettingsRecord r;
        for (std::string& word : r.shortcuts.words)
            word = text();
        r.extraSpace = text();
        r.jumpForward = yes();
        r.singleSexGroup = yes();
        r.bankPath = text();
        r.font = {text(), number(), yes(), yes(), number(), yes(), yes()};
        r.colours = {number(), number(), number(), number()};

        const std::string written = FormatSettings(r);
        // 25 pairs, 25 CRs and 25 LFs together mean that no CR or LF stands outside a pair.
        QCOMPARE(CountOf(written, "\r\n"), std::size_t{25});
        QCOMPARE(CountOf(written, "\r"), std::size_t{25});
        QCOMPARE(CountOf(written, "\n"), std::size_t{25});
        QCOMPARE(CountOf(written, "\x1A"), std::size_t{0});
        QVERIFY(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
        QCOMPARE(SplitLines(written).size(), std::size_t{25});

        SettingsRecord back = Before();
        ParseSettings(written, back, "qbk.cfg");
        QCOMPARE(back, Stored(r));
    }
}

void TestSettingsFile::startAfterBadFile_data() {
    QTest::addColumn<QString>("settings"); // the file's name, relative to a fresh folder
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<SettingsRecord>("expected");
    QTest::addColumn<QStringList>("errors"); // a piece of each error's text
    QTest::addColumn<bool>("keepBackup");

    // The parent of the settings file is itself a file, so the defaults can be used but not saved.
    // No backup is asked for, as there is nothing to keep.
    QTest::newRow("cannot be created")
        << QString("file/qbk.cfg") << QByteArray() << SettingsRecord::Defaults()
        << QStringList{"Not a directory"} << false;
    QTest::newRow("a folder") << QString("folder") << QByteArray() << SettingsRecord::Defaults()
                              << QStringList{"Not a regular file"} << false;
    // The size falls back on its default of 10, while the other values of the file are kept.
    SettingsRecord badSize = AllChanged();
    badSize.font.size = 10;
    QTest::newRow("bad number line")
        << QString("qbk.cfg") << Lines(With(AllChangedLines(), 16, "big")) << badSize
        << QStringList{"\"big\""} << true;
    SettingsRecord twoBad = AllChanged();
    twoBad.font.colour = 16777215;
    twoBad.colours.reportText = 0;
    QTest::newRow("two bad number lines")
        << QString("qbk.cfg") << Lines(With(With(AllChangedLines(), 19, "white"), 25, "1e3"))
        << twoBad << QStringList{"line 19", "line 25"} << true;
    // A missing file is the normal first start: defaults and no error, unlike ReadSettings(),
    // which throws for it.
    QTest::newRow("new file") << QString("qbk.cfg") << QByteArray() << SettingsRecord::Defaults()
                              << QStringList{} << false;
    QTest::newRow("good file") << QString("qbk.cfg") << Lines(AllChangedLines()) << AllChanged()
                               << QStringList{} << false;
}

void TestSettingsFile::startAfterBadFile() {
    QFETCH(QString, settings);
    QFETCH(QByteArray, bytes);
    QFETCH(SettingsRecord, expected);
    QFETCH(QStringList, errors);
    QFETCH(bool, keepBackup);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(WriteAll(dir.filePath("file"), "kept"));
    const QString path = dir.filePath(settings);
    // Rows with null bytes leave the path as it is, so the program meets a missing file or a
    // folder there.
    if (!bytes.isNull())
        QVERIFY(WriteAll(path, bytes));

    SettingsRecord record = Before();
    const SettingsStart start = StartSettings(path.toStdString(), record);
    QCOMPARE(record, expected);
    QCOMPARE(start.keepBackup, keepBackup);
    QCOMPARE(start.errors.size(), static_cast<std::size_t>(errors.size()));
    // The sizes were compared just before, which keeps the index into errors in range. Errors are
    // held as exception pointers, so each has to be thrown again to read its text.
    for (std::size_t i = 0; i < start.errors.size(); ++i) {
        try {
            std::rethrow_exception(start.errors[i]);
        } catch (const std::exception& e) {
            QVERIFY2(QString(e.what()).contains(errors[static_cast<int>(i)]), e.what());
        }
    }

    // The file as it was is kept beside it before anything replaces it.
    const QByteArray before = ReadAll(path);
    if (keepBackup) {
        // This file can be read, so the backup is a copy: afterwards both the original and the
        // ".bak" hold the old bytes.
        KeepSettingsBackup(path.toStdString());
        QCOMPARE(ReadAll(path + ".bak"), before);
        QCOMPARE(ReadAll(path), before);
    }
    QVERIFY(!keepBackup || QFileInfo::exists(path + ".bak"));
    QVERIFY(keepBackup || !QFileInfo::exists(path + ".bak"));
}

// A file that cannot be read at all is moved aside whole, so the new file replaces nothing.
void TestSettingsFile::backupOfUnreadableFile() {
    if (::geteuid() != 0)
        QSKIP("needs root to drop to a plain user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The plain user must be able to rename and create files here, and a temporary folder is open
    // to its owner alone.
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0777) == 0);
    const QString path = dir.filePath("qbk.cfg");
    QVERIFY(WriteAll(path, Lines(AllChangedLines())));
    // Leaves no right at all to anyone but the owner, so the child can no longer read the file.
    QVERIFY(::chmod(path.toLocal8Bit().constData(), 0200) == 0);
    // Rights given up cannot be taken back, so this happens in a child. It returns 3 if it could
    // not change user, 1 if start-up gave other than the defaults, one error and a wish for a
    // backup, and 0 otherwise.
    const int outcome = InChild([&] {
        if (!quillon::test::BecomeNobody())
            return 3;
        SettingsRecord record = Before();
        const SettingsStart start = StartSettings(path.toStdString(), record);
        if (!(record == SettingsRecord::Defaults()) || !start.keepBackup ||
            start.errors.size() != 1)
            return 1;
        // The backup comes before the write, or the old settings would be replaced by the
        // defaults.
        KeepSettingsBackup(path.toStdString());
        WriteSettings(path.toStdString(), record);
        return 0;
    });
    QCOMPARE(outcome, 0);
    // Read by the parent, which is still root and so not stopped by the file's mode.
    QCOMPARE(ReadAll(path + ".bak"), Lines(AllChangedLines()));
    QCOMPARE(ReadAll(path), Lines(DefaultLines()));
}

// The plain user may write the file but may create nothing beside it, so the usual way through a
// ".new" file is closed and the old file itself has to be rewritten.
void TestSettingsFile::fileWritableInReadOnlyFolderIsRewrittenInPlace() {
    // Permissions only bind a plain user: the write runs in a child that drops to "nobody".
    if (::geteuid() != 0)
        QSKIP("needs root to drop to a plain user");
    QTemporaryDir dir;
    const QString path = dir.filePath("qbk.cfg");
    WriteDefaultSettings(path.toStdString());
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther));
    // Lets other users enter the folder, but not create or rename anything in it.
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0755) == 0);
    SettingsRecord changed = SettingsRecord::Defaults();
    changed.shortcuts.words[0] = "their";
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first, because after setuid() the process no longer has the
        // right to do it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // The child must leave through _exit() on each path, exceptions included. Returning would
        // run the rest of the test a second time and let the child's copy of dir remove the
        // folder.
        try {
            WriteSettings(path.toStdString(), changed);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so that is checked first.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    SettingsRecord read = SettingsRecord::Defaults();
    ReadSettings(path.toStdString(), read);
    QCOMPARE(read.shortcuts.words[0], std::string("their"));
    QVERIFY(!QFileInfo::exists(path + ".new"));
}

// This main creates no application object, so the code tested here must manage without one.
QTEST_APPLESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"

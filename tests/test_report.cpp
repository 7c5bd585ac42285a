/*
 * Checks how words and characters of a report are counted and how a report log entry is built,
 * first as a string and then in real files. The counting and entry tests are table driven: a _data
 * slot fills rows that Qt Test hands one at a time to the slot of the same base name. The append
 * tests call AppendReportLogEntry on paths in a fresh temporary folder, or on a device for one
 * row, and compare whole files. A failure has to arrive as an IoError that carries a description
 * and the path passed in.
 */
#include "common/io_error.h"
#include "compose/report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"

using namespace quillon;

namespace {

// The result points into the bytes of b and copies nothing, so b has to outlive every use of the
// view.
std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// Expected entries are built with the line break that the log code itself declares, so the rows
// hold whichever break that constant names.
const QByteArray kEol(kLogLineBreak.data(), static_cast<qsizetype>(kLogLineBreak.size()));

using quillon::test::ReadAll;
using quillon::test::WriteAll;

} // namespace

class TestReport : public QObject {
    Q_OBJECT
  private slots:
    void countWords_data();
    void countWords();
    void countCharacters_data();
    void countCharacters();
    void logEntry_data();
    void logEntry();
    void appendKeepsWhatTheFileHeld();
    void appendCreatesMissingFile();
    void appendFailures_data();
    void appendFailures();
};

void TestReport::countWords_data() {
    // QFETCH looks a column up by name and type, so both must match the fetches in countWords.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("words");
    QTest::newRow("sentence with brackets")
        << QByteArray("Sam's work (e.g. science) is good.") << 7;
    QTest::newRow("apostrophe, hyphen, marks join")
        << QByteArray("don't well-done Good! \"quoted\"") << 4;
    // Ten letters parted by nine different marks. A mark that stopped separating would join two
    // letters and give 9.
    QTest::newRow("every separator") << QByteArray("a(b)c,d.e/f:g;h?i\\j") << 10;
    QTest::newRow("number with a point") << QByteArray("7.5") << 2;
    QTest::newRow("line break splits") << QByteArray("one.\r\nTwo") << 2;
    QTest::newRow("no separator between lines") << QByteArray("one\ntwo\rthree") << 3;
    // The literal is cut after the hex escapes because an escape takes every hex digit that
    // follows it: written in one piece, the c and the d would become part of the escapes.
    QTest::newRow("controls split") << QByteArray("a\tb\x01"
                                                  "c\x7F"
                                                  "d")
                                    << 3;
    QTest::newRow("separators only") << QByteArray(" (.,) \r\n ") << 0;
    QTest::newRow("utf-8 word") << QByteArray("\xC3\xA9t\xC3\xA9 caf\xC3\xA9") << 2;
    QTest::newRow("leading and trailing blanks") << QByteArray("  a  ") << 1;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestReport::countWords() {
    QFETCH(QByteArray, text);
    QFETCH(int, words);
    QCOMPARE(CountWords(View(text)), static_cast<std::size_t>(words));
}

void TestReport::countCharacters_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("characters");
    QTest::newRow("plain") << QByteArray("Good.") << 5;
    QTest::newRow("cr lf counts two") << QByteArray("a\r\nb") << 4;
    // A line break weighs two characters however it is stored: a, one break and b give 1 + 2 + 1 =
    // 4.
    QTest::newRow("lf counts two") << QByteArray("a\nb") << 4;
    QTest::newRow("lone cr counts two") << QByteArray("a\rb") << 4;
    QTest::newRow("two line breaks") << QByteArray("\r\n\r\n") << 4;
    // Only CR followed by LF is a single break. In this order each byte is a break of its own, so
    // the count is 2 + 2.
    QTest::newRow("lf cr is two breaks") << QByteArray("\n\r") << 4;
    // Nine bytes but six characters: the accented letter takes two bytes and the euro sign three.
    QTest::newRow("utf-8 counts characters") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << 6;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestReport::countCharacters() {
    QFETCH(QByteArray, text);
    QFETCH(int, characters);
    QCOMPARE(CountCharacters(View(text)), static_cast<std::size_t>(characters));
}

// The rule below the name is two dashes longer than the name line: "Name = Amy" has 10 characters
// and gets 12 dashes. The empty string that ends each list becomes the blank line closing the
// entry once logEntry joins the lines and adds a final break.
void TestReport::logEntry_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("Amy") << QByteArray("Amy") << QByteArray("Amy works hard.")
                         << QByteArrayList{"Name = Amy", "------------", "Amy works hard.", ""};
    QTest::newRow("empty name") << QByteArray() << QByteArray("Good.")
                                << QByteArrayList{"Name = ", "---------", "Good.", ""};
    QTest::newRow("two paragraphs joined")
        << QByteArray("Sam") << QByteArray("First part.\r\nSecond part.")
        << QByteArrayList{"Name = Sam", "------------", "First part.Second part.", ""};
    QTest::newRow("every kind of line break removed")
        << QByteArray("Sam") << QByteArray("a\nb\rc\r\n\r\nd\r\n")
        << QByteArrayList{"Name = Sam", "------------", "abcd", ""};
    QTest::newRow("empty report") << QByteArray("Sam") << QByteArray()
                                  << QByteArrayList{"Name = Sam", "------------", "", ""};
    // The name is three characters in four bytes. Measured in bytes, the rule would have 13 dashes
    // instead of 12.
    QTest::newRow("name counted in characters")
        << QByteArray("Zo\xC3\xAB") << QByteArray("Ok.")
        << QByteArrayList{"Name = Zo\xC3\xAB", "------------", "Ok.", ""};
    // Outer blanks are kept and counted, so the rule has 7 + 5 + 2 = 14 dashes.
    QTest::newRow("name kept as typed")
        << QByteArray(" sam ") << QByteArray("Ok.")
        << QByteArrayList{"Name =  sam ", "--------------", "Ok.", ""};
}

void TestReport::logEntry() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, report);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(QByteArray::fromStdString(ReportLogEntry(View(name), View(report))),
             lines.join(kEol) + kEol);
}

// The first entry starts right behind the last byte of the old text, so "Name = Amy" shares a line
// with it. Appending adds no break in front and leaves the earlier CR LF alone.
void TestReport::appendKeepsWhatTheFileHeld() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("log.txt");
    const QByteArray before("Earlier notes\r\nwith no final line end");
    QVERIFY(WriteAll(path, before));

    AppendReportLogEntry(path.toStdString(), "Amy", "First.");
    AppendReportLogEntry(path.toStdString(), "Sam", "Second.\r\nThird.");

    const QByteArray expected = before + "Name = Amy" + kEol + "------------" + kEol + "First." +
                                kEol + kEol + "Name = Sam" + kEol + "------------" + kEol +
                                "Second.Third." + kEol + kEol;
    QCOMPARE(ReadAll(path), expected);
}

void TestReport::appendCreatesMissingFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("new log.txt");
    AppendReportLogEntry(path.toStdString(), "", "");
    QCOMPARE(ReadAll(path), "Name = " + kEol + "---------" + kEol + kEol + kEol);
}

void TestReport::appendFailures_data() {
    QTest::addColumn<QString>("path"); // relative to a fresh folder unless absolute
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("a directory") << QString("folder") << QByteArray("Not a regular file");
    QTest::newRow("missing folder")
        << QString("gone/log.txt") << QByteArray("No such file or directory");
    QTest::newRow("a file as folder")
        << QString("file.txt/log.txt") << QByteArray("Not a directory");
    // A device is never written as a log, however it would answer.
    QTest::newRow("a device") << QString("/dev/full") << QByteArray("Not a regular file");
}

void TestReport::appendFailures() {
    QFETCH(QString, path);
    QFETCH(QByteArray, description);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(WriteAll(dir.filePath("file.txt"), "kept"));
    // The device row depends on the system, so it is skipped where the device is absent instead of
    // failing there.
    if (path.startsWith("/dev/") && !QFile::exists(path))
        QSKIP("this system has no such device");
    const std::string full = (path.startsWith('/') ? path : dir.filePath(path)).toStdString();
    try {
        AppendReportLogEntry(full, "Amy", "Good.");
        QFAIL("no error raised");
    } catch (const IoError& e) {
        QCOMPARE(QByteArray(e.Description().c_str()), description);
        QCOMPARE(e.Path(), full);
    }
    // Checked after every row, since a failed append must leave a neighbouring file, or one
    // wrongly used as a folder, unchanged.
    QCOMPARE(ReadAll(dir.filePath("file.txt")), QByteArray("kept"));
}

QTEST_APPLESS_MAIN(TestReport)
#include "test_report.moc"

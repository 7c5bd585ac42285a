// File > Export Class Reports...: every student's report as CSV, as OpenDocument text (a zip
// holding content.xml) and as PDF (a page per student), the format chosen by the file's ending.
#include "common/io_error.h"
#include "compose/report.h"
#include "workbook/class_export.h"
#include "workbook/reports_export.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "support/files.h"
#include "support/gui_test_main.h"

#include <zlib.h>

using namespace quillon;
using quillon::test::ReadAll;

// Lets QTest store an ExportFormat in a table column and fetch it again. It has to stand outside
// any namespace.
Q_DECLARE_METATYPE(quillon::ExportFormat)

namespace {

MemberReport Row(int position, std::string name, GenderLetter gender, std::string text,
                 ReportStatus status) {
    MemberReport row;
    // The first number is one above the position, so the first student gets 1 and 0.
    row.student = {position + 1, position, std::move(name), gender};
    // Both counts are taken before the text is moved into the row, as its content cannot be relied
    // on afterwards.
    row.report.words = static_cast<std::int64_t>(CountWords(text));
    row.report.characters = static_cast<std::int64_t>(CountCharacters(text));
    row.report.text = std::move(text);
    row.report.status = status;
    return row;
}

// Builds the same three students on every call, so a test can export one copy and compare with
// another. They cover a report of two lines, markup in both name and text, and a name beyond ASCII
// with an empty report.
std::vector<MemberReport> Class() {
    return {Row(0, "Harry Jones", GenderLetter::Male, "Harry has worked hard.\r\nHe listens.",
                ReportStatus::Copied),
            Row(1, "Maria & <Camila>", GenderLetter::Female, "Maria reads <i>widely</i>.",
                ReportStatus::Draft),
            Row(2, "Zo\xC3\xAB", GenderLetter::X, "", ReportStatus::NotStarted)};
}

// The entries of a zip file by name, each inflated; a damaged zip gives what was read so far.
QMap<QString, QByteArray> Unzip(const QByteArray& zip) {
    // Walks the local headers from the front and does not use the directory at the end of the zip.
    // Sizes must therefore stand in the local headers, not in a descriptor after the data.
    QMap<QString, QByteArray> entries;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    int at = 0;
    // A local header has 30 fixed bytes, so this check keeps the reads up to offset 28 inside the
    // array. The loop ends at the first other signature, normally the central directory.
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50) {
        const int method = u16(at + 8);
        const int packed = static_cast<int>(u32(at + 18));
        const int size = static_cast<int>(u32(at + 22));
        const int nameLength = u16(at + 26);
        const int extra = u16(at + 28);
        const QString name = QString::fromUtf8(zip.mid(at + 30, nameLength));
        const QByteArray data = zip.mid(at + 30 + nameLength + extra, packed);
        // Method 0 is stored and 8 is deflated. An entry with another method is left out of the
        // result, but the walk goes on past it.
        if (method == 0) {
            entries[name] = data;
        } else if (method == 8) {
            QByteArray out(size, '\0');
            // Zeroing leaves the allocator fields null, which makes zlib use its own.
            z_stream s{};
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
            s.avail_in = static_cast<uInt>(data.size());
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = static_cast<uInt>(out.size());
            // Negative window bits mean raw deflate data, as a zip holds no zlib header or
            // checksum around it.
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
                return entries;
            // The output buffer has the full size given in the header, so a single call must reach
            // the end of the stream; any other result means damage.
            const int rc = inflate(&s, Z_FINISH);
            // Called before the result is looked at, so the early return does not leak the zlib
            // state.
            inflateEnd(&s);
            if (rc != Z_STREAM_END)
                return entries;
            entries[name] = out;
        }
        at += 30 + nameLength + extra + packed;
    }
    return entries;
}

// PDF page objects, not the page tree ("/Type /Pages").
int PdfPages(const QByteArray& pdf) {
    // The search text is 11 characters long, so the byte at offset 11 tells a page from the page
    // tree, where it is "s". This counts only page objects written uncompressed.
    int pages = 0;
    for (int at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 >= pdf.size() || pdf[at + 11] != 's')
            ++pages;
    return pages;
}

} // namespace

class TestClassExport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void formatOfPath_data();
    void formatOfPath();
    void csv();
    void odt();
    void pdf();
    void failureNamesFile();
    void replacesWhole();

  private:
    QTemporaryDir dataDir_;
    QTemporaryDir dir_;
};

// Qt Test runs this before the other slots, so the variable is set before the first export.
// dataDir_ is a member because its folder has to outlast all the tests.
void TestClassExport::initTestCase() {
    QVERIFY(dataDir_.isValid() && dir_.isValid());
    qputenv("QUILLON_DATA_DIR", dataDir_.path().toUtf8());
    QCOMPARE(ExportFilter(),
             QString("CSV spreadsheet (*.csv);;OpenDocument text (*.odt);;PDF (*.pdf)"));
}

void TestClassExport::formatOfPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("csv") << "/t/Year 7.csv" << ExportFormat::Csv;
    QTest::newRow("odt") << "/t/Year 7.odt" << ExportFormat::Odt;
    QTest::newRow("pdf, capitals") << "/t/Year 7.PDF" << ExportFormat::Pdf;
    // An unknown or missing ending falls back to CSV instead of failing.
    QTest::newRow("other ending") << "/t/Year 7.txt" << ExportFormat::Csv;
    QTest::newRow("no ending") << "/t/reports" << ExportFormat::Csv;
    // Only the file name counts: the dot in the folder's name must not choose PDF.
    QTest::newRow("ending of a folder only") << "/t/a.pdf/reports" << ExportFormat::Csv;
}

void TestClassExport::formatOfPath() {
    QFETCH(QString, path);
    QFETCH(ExportFormat, format);
    QCOMPARE(ExportFormatOf(path), format);
}

void TestClassExport::csv() {
    const QString path = dir_.filePath("Year 7.csv");
    ExportClassReports(path, Class(), "Year 7 English");
    const QByteArray bytes = ReadAll(path);
    QCOMPARE(bytes, QByteArray::fromStdString(FormatReportsCsv(Class())));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFName,Gender,Status,Words,Characters,Report\r\n"));
    // The 35 characters are 22 for the first line, 2 for CR LF and 11 for the second. The line
    // break is also why the field is quoted.
    QVERIFY(bytes.contains("Harry Jones,m,copied,6,35,\"Harry has worked hard.\r\nHe listens.\""));
}

void TestClassExport::odt() {
    const QString path = dir_.filePath("Year 7.odt");
    ExportClassReports(path, Class(), "Year 7 English");
    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    const auto entries = Unzip(bytes);
    QCOMPARE(entries.value("mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    // Checked first because value() returns an empty array for an entry that is not there.
    QVERIFY(entries.contains("content.xml"));
    const QString content = QString::fromUtf8(entries.value("content.xml"));
    // Each name and report as text, markup in them escaped, in class order.
    int at = 0;
    // Each search starts where the last text was found, so a text that stands only before its
    // predecessor fails the test.
    for (const char* text :
         {"Harry Jones", "Harry has worked hard.", "He listens.", "Maria &amp; &lt;Camila&gt;",
          "Maria reads &lt;i&gt;widely&lt;/i&gt;.", "Zo\u00eb"}) {
        const int found = content.indexOf(QString::fromUtf8(text), at);
        QVERIFY2(found >= 0, text);
        at = found;
    }
    QVERIFY(!content.contains("<i>"));
}

void TestClassExport::pdf() {
    const QString path = dir_.filePath("Year 7.pdf");
    ExportClassReports(path, Class(), "Year 7 English");
    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.startsWith("%PDF"));
    // One page for each student, including the one whose report is empty.
    QCOMPARE(PdfPages(bytes), 3);
    // The bank's header is the document's title.
    QVERIFY(bytes.contains("Year 7 English") ||
            bytes.contains(QByteArray("\xFE\xFF\x00Y\x00\x65")));

    // One student, or none.
    QCOMPARE(PdfPages(FormatReportsPdf({Class()[0]}, QString())), 1);
    // A class without students must still give a PDF; its page count is left open.
    QVERIFY(FormatReportsPdf({}, "Title").startsWith("%PDF"));
}

void TestClassExport::failureNamesFile() {
    const QString path = dir_.filePath("no such folder/Year 7.pdf");
    // One path per format, so each of the three writers has to report the failure in the same way.
    for (const QString& p : {path, dir_.filePath("no such folder/Year 7.odt"),
                             dir_.filePath("no such folder/Year 7.csv")}) {
        try {
            ExportClassReports(p, Class(), "Year 7");
            QFAIL("exported into a missing folder");
        } catch (const IoError& e) {
            // The error must name the file that was asked for, not some other file used on the
            // way.
            QCOMPARE(QString::fromStdString(e.Path()), p);
            QCOMPARE(QString::fromStdString(e.Description()), QString("No such file or directory"));
        }
    }
    // A failed export must not create the missing folder.
    QVERIFY(!QFileInfo::exists(dir_.filePath("no such folder")));
}

void TestClassExport::replacesWhole() {
    // An earlier export of the same name is replaced, nothing left beside it.
    QTemporaryDir dir;
    const QString path = dir.filePath("r.odt");
    // The old file is filled with "x", so a start of "PK" below can only come from the new export.
    QVERIFY(quillon::test::WriteAll(path, QByteArray(100000, 'x')));
    ExportClassReports(path, Class(), "T");
    QVERIFY(ReadAll(path).startsWith("PK"));
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would show
    // up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"r.odt"}));
}

QUILLON_GUI_TEST_MAIN(TestClassExport)
#include "test_class_export.moc"

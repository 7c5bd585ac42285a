// Every export read back by a reader that is not ours: the CSV by python3's csv module, the
// OpenDocument and Word files by unzip, an XML parser and pandoc, the PDF by pdftotext and
// pdftoppm. The class has the names schools really have: accents, apostrophes, Greek,
// Cyrillic, Arabic and Chinese, an emoji, markup, and a name and a report a spreadsheet would
// take for a formula. School templates are made here, with placeholders split across runs as
// word processors write them.
#include "common/io_error.h"
#include "export/class_document.h"
#include "export/csv_document.h"
#include "export/export_formats.h"
#include "export/template_fill.h"
#include "export/zip_archive.h"
#include "workbook/class_export.h"
#include "workbook/class_list_import.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "support/files.h"
#include "support/gui_test_main.h"

#include <csignal>
#include <cstring>
#include <link.h>
#include <sys/resource.h>

using namespace quillon;
using quillon::test::ReadAll;
using quillon::test::WriteAll;

Q_DECLARE_METATYPE(quillon::ExportFormat)

namespace {

// Builds one row of the class with the derived values worked out from the report. Words are split
// at the blank character alone, so a line break or tab does not part them: "Zoë has worked
// hard.\r\nShe listens  well\tand asks." counts 7, the double blank adding none. Characters are
// UTF-16 units, so an emoji counts as 2. The CSV test compares against these same numbers, so they
// need only be stable, not a teacher's idea of a word count.
ExportStudent Student(const QString& forename, const QString& surname, const QString& report,
                      NamedValues fields = {}) {
    ExportStudent s;
    s.forename = forename;
    s.surname = surname;
    // Without a surname the full name is the forename alone, with no blank after it; Sam relies on
    // this.
    s.fullName = surname.isEmpty() ? forename : forename + QLatin1Char(' ') + surname;
    s.className = QStringLiteral("8C");
    s.report = report;
    s.status = report.isEmpty() ? QStringLiteral("not started") : QStringLiteral("draft");
    s.words = report.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    s.characters = report.size();
    s.fields = std::move(fields);
    return s;
}

// The class most of the tests export. The tests pick students by index, so new ones belong at the
// end: 1 has the formula-like name and id, 2 has no id, 4 has the markup, and 5 has neither
// surname nor report.
ClassDocument AwkwardClass() {
    ClassDocument doc;
    doc.heading = {QStringLiteral("8C"), QStringLiteral("Fran\u00E7ais"),
                   QStringLiteral("Ms O'Neil"), QStringLiteral("Summer 2025")};
    // The first report mixes CR LF, a double blank and a tab; the second has an empty line and a
    // paragraph starting with a minus. Two students have a tutor group and one has a Reg, so an
    // export has to cope with a field that some students lack.
    doc.students = {
        Student(QStringLiteral("Zo\u00EB"), QStringLiteral("O'Brien"),
                QStringLiteral("Zo\u00EB has worked hard.\r\nShe listens  well\tand asks."),
                {{QStringLiteral("Reg"), QStringLiteral("8C1")},
                 {QStringLiteral("Tutor group"), QStringLiteral("8H")}}),
        Student(QStringLiteral("=Ava"), QStringLiteral("Smith"),
                QStringLiteral("=1+1 is not a formula here.\n\n-Ava is kind.")),
        Student(QStringLiteral("\u0395\u03BB\u03AD\u03BD\u03B7"),
                QStringLiteral("\u041F\u0435\u0442\u0440\u043E\u0432\u0430"),
                QStringLiteral("\u0395\u03BB\u03AD\u03BD\u03B7 reads \u674E\u660E's poems.")),
        Student(QStringLiteral("\u0645\u062D\u0645\u062F"), QStringLiteral("\u0639\u0644\u064A"),
                QStringLiteral("A great term \U0001F389 for \u0645\u062D\u0645\u062F."),
                {{QStringLiteral("Tutor group"), QStringLiteral("8K")}}),
        Student(QStringLiteral("Maria & <Camila>"), QStringLiteral("D\u00EDaz"),
                QStringLiteral("Maria reads <i>widely</i> & well.")),
        Student(QStringLiteral("Sam"), QString(), QString()),
    };
    doc.students[0].id = QStringLiteral("A1234");
    // An id starting with a plus is one a spreadsheet would work out, so the CSV has to guard it
    // as it does the name.
    doc.students[1].id = QStringLiteral("+44");
    doc.students[0].preferred = QStringLiteral("Zo");
    doc.students[0].gender = QStringLiteral("f");
    doc.students[0].status = QStringLiteral("copied");
    doc.students[0].lastChange = QDateTime(QDate(2025, 6, 30), QTime(14, 5));
    return doc;
}

// What a tool left behind. The code stays -1 when the program could not be started or crashed, so
// a comparison with 0 fails in those cases too.
struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool to its end and collects both its outputs. It waits up to ten seconds for the start
// and two minutes for the end, and the QProcess is gone on return, so nothing of the tool outlives
// the call.
Run RunTool(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    // A tool that reads its standard input waits for the end of it; closing the channel gives it
    // that end even when there is no input to send.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A part of a zip package as unzip gives it.
QByteArray Unzipped(const QString& package, const QString& part) {
    // With -p unzip writes the bare bytes of the part to its output. It takes the part's name as a
    // pattern, so a square bracket in a name has to be escaped by the caller. A part that is not
    // in the package gives an empty array, which callers checking a part have to tell from a good
    // one.
    const Run run = RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), package, part});
    return run.code == 0 ? run.out : QByteArray();
}

// Text compared across readers: compatibility forms folded (Arabic letters come back from a
// PDF in their shaped forms), direction marks and all white space dropped (pdftotext places
// blanks by the glyphs' positions).
QString Folded(QString text) {
    // Both sides of a comparison have to go through this function. "Page 1 of 1" becomes
    // "Page1of1", so a text looked for in a folded one must be written without blanks.
    text = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression ignored(
        QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"));
    return text.remove(ignored);
}

// The text of each paragraph of an OpenDocument or Word body, read with an XML parser: blanks
// <text:s text:c="n"/> and tabs restored.
QStringList Paragraphs(const QByteArray& xml, bool word, QStringList* styles = nullptr) {
    // Walks the XML once, gathering text from the start of a paragraph to its end. In Word, text
    // counts inside w:t alone; in OpenDocument, any characters within the paragraph count, spans
    // included. The styles differ too: OpenDocument adds an entry for each paragraph, empty if it
    // names no style, while Word adds one only where a w:pStyle stands, so that list can be
    // shorter than the paragraphs.
    QXmlStreamReader in(xml);
    QStringList paragraphs;
    QString current;
    int depth = 0;
    bool inText = false;
    while (!in.atEnd()) {
        in.readNext();
        const QString name = in.qualifiedName().toString();
        if (in.isStartElement()) {
            if (word ? name == QLatin1String("w:p")
                     : (name == QLatin1String("text:p") || name == QLatin1String("text:h"))) {
                // Depth counts paragraphs within paragraphs, as a text box has them. The text is
                // cleared at the outermost start alone, so an inner paragraph adds to the outer
                // one instead of wiping it.
                if (depth++ == 0)
                    current.clear();
                if (!word && styles)
                    *styles << in.attributes().value(QStringLiteral("text:style-name")).toString();
            } else if (word && name == QLatin1String("w:pStyle") && styles) {
                *styles << in.attributes().value(QStringLiteral("w:val")).toString();
            } else if (name == QLatin1String("w:t")) {
                inText = true;
            } else if (name == QLatin1String("text:s")) {
                // OpenDocument collapses a run of blanks, so further ones are written as a text:s
                // element with their number. Without text:c it stands for one blank.
                const QString count = in.attributes().value(QStringLiteral("text:c")).toString();
                current += QString(count.isEmpty() ? 1 : count.toInt(), QLatin1Char(' '));
            } else if (name == QLatin1String("text:tab") || name == QLatin1String("w:tab")) {
                current += QLatin1Char('\t');
            }
        } else if (in.isEndElement()) {
            if (name == QLatin1String("w:t"))
                inText = false;
            // The name has to be tested before the count: the && then lowers depth for the end of
            // a paragraph alone, and the end of a run or span leaves it as it is.
            if ((word ? name == QLatin1String("w:p")
                      : (name == QLatin1String("text:p") || name == QLatin1String("text:h"))) &&
                --depth == 0)
                paragraphs << current;
        } else if (in.isCharacters() && depth > 0 && (!word || inText)) {
            // Characters between paragraphs, such as line breaks put in for layout, are dropped
            // because depth is 0 there.
            current += in.text();
        }
    }
    // Broken XML replaces the whole result with the parser's message, so the failing comparison
    // shows the reason and not just a list cut short.
    if (in.hasError())
        return {QStringLiteral("not well-formed: ") + in.errorString()};
    return paragraphs;
}

// What the class document's body must hold, in order: title, details, then each student's
// full name and report paragraphs.
QStringList ExpectedParagraphs(const ClassDocument& doc) {
    // Uses the program's own DocumentTitle, HeadingDetails and ReportParagraphs, so the tests
    // built on it check that these texts reach the file in order, not how they are put together.
    QStringList expected = {DocumentTitle(doc.heading), HeadingDetails(doc.heading)};
    for (const ExportStudent& s : doc.students) {
        expected << s.fullName;
        expected += ReportParagraphs(s.report);
    }
    return expected;
}

// The characters a PDF's text layer can give back: Qt maps no character beyond the Basic
// Multilingual Plane in it (the emoji is drawn, but copying it gives nothing).
QString InPdfText(const QString& text) {
    QString kept;
    // Going through UCS-4 joins surrogate pairs into one number. The party emoji is 0x1F389 and is
    // left out whole; taken as two QChars, each half would lie under 0x10000 and be kept.
    for (const uint c : text.toUcs4()) {
        if (c < 0x10000)
            kept += QChar(static_cast<char16_t>(c));
    }
    return kept;
}

// Page 0 stands for the whole document; a page from 1 up is asked for as both the first and the
// last. The dash at the end sends the text to the standard output, where RunTool collects it.
QString PdfText(const QString& path, int page = 0) {
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), arguments).out);
}

// Gives -1 when pdfinfo prints no page count, so a PDF it cannot read fails any comparison with a
// real number of pages.
int PdfPages(const QString& path) {
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {path}).out);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A Word package made here, of the parts given (the document and any headers).
QByteArray WordPackage(const QByteArray& body, const QByteArray& header = {}) {
    const QByteArray ns =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // The parts hang together by name: the section at the end of the body points to rIdH, the
    // document's relationships turn that into header1.xml, and the content types say what that
    // part is. Renaming one means changing the others.
    ZipWriter zip;
    zip.Add("[Content_Types].xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
            "Extension=\"rels\" ContentType=\"application/"
            "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
            "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/><Override "
            "PartName=\"/word/header1.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/></Types>");
    zip.Add("_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
            "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    zip.Add("word/_rels/document.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
            "Id=\"rIdH\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/header\" Target=\"header1.xml\"/></Relationships>");
    // The body goes in as it is given, with nothing escaped or checked. The templateRefused test
    // uses this to make a sound zip around broken XML.
    zip.Add("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                 "<w:document " +
                                     ns + "><w:body>" + body +
                                     "<w:sectPr><w:headerReference w:type=\"default\" "
                                     "r:id=\"rIdH\"/></w:sectPr></w:body></w:document>");
    // With no header given, an empty paragraph stands in, so the part the section points to still
    // holds something.
    zip.Add("word/header1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr " + ns + ">" +
                                    (header.isEmpty() ? QByteArray("<w:p/>") : header) +
                                    "</w:hdr>");
    return zip.Finish();
}

// The OpenDocument counterpart of WordPackage. The text goes into content.xml and the footer into
// the master page in styles.xml, so the footer is shared by all the pages and cannot differ from
// student to student.
QByteArray OdtPackage(const QByteArray& text, const QByteArray& footer = {}) {
    const QByteArray ns =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.3\"";
    ZipWriter zip;
    // OpenDocument wants the mimetype as the first entry and uncompressed, so it is added before
    // the other parts, and with a flag the others go without.
    zip.Add("mimetype", "application/vnd.oasis.opendocument.text", true);
    zip.Add(
        "META-INF/manifest.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" "
        "manifest:version=\"1.3\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
        "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/><manifest:file-entry "
        "manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>");
    // P1 is bold and based on Standard; templateOdt expects both to be carried over into the
    // page-breaking style made from it. The sequence-decls element means the first paragraph is
    // not the first child of the text.
    zip.Add("content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " +
                               ns +
                               "><office:automatic-styles><style:style style:name=\"P1\" "
                               "style:family=\"paragraph\" "
                               "style:parent-style-name=\"Standard\"><style:text-properties "
                               "fo:font-weight=\"bold\"/></style:style></"
                               "office:automatic-styles><office:body><office:text>"
                               "<text:sequence-decls/>" +
                               text + "</office:text></office:body></office:document-content>");
    zip.Add(
        "styles.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + ns +
            "><office:master-styles><style:master-page style:name=\"Standard\"><style:footer>" +
            (footer.isEmpty() ? QByteArray("<text:p/>") : footer) +
            "</style:footer></style:master-page></office:master-styles></office:document-styles>");
    return zip.Finish();
}

// The template's report paragraph for a student: each report paragraph in its own copy of
// the placeholder's paragraph, the text before the placeholder with the first.
QStringList FilledReport(const ExportStudent& s, const QString& before) {
    // A placeholder's paragraph stays even when the report is empty, so the result has at least
    // one entry: for Sam, with "Report: " before it, the list is just "Report: ".
    QStringList out = ReportParagraphs(s.report);
    if (out.isEmpty())
        out << QString();
    out[0].prepend(before);
    return out;
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared here, which the pair of
// libzip checks builds on. The slots ending in _data supply the rows for the slot of the same
// name. The fixture members are shared, so a test that needs another class changes a copy.
class TestClassExport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void libzipLoadedWithFirstPackage();
    void formats_data();
    void formats();
    void csvReadBack();
    void csvImportsBack();
    void odtReadBack();
    void docxReadBack();
    void pdfReadBack();
    void pdfPages();
    void pdfEmojiDrawn();
    void templateDocx();
    void templateOdt();
    void templateFilePerStudent();
    void templateRefused_data();
    void templateRefused();
    void replacesWhole();
    void failureLeavesOldFile_data();
    void failureLeavesOldFile();
    void inputFromClassFile();
    void inputFromRecords();
    void xmlSafe_data();
    void xmlSafe();

  private:
    // One folder for the exports of the whole run, removed with the test object. The tests in it
    // use different file names; those that list a folder's files make their own, where nothing
    // else can turn up.
    QTemporaryDir dir_;
    // Read by many tests and changed by none of them; csvImportsBack and templateFilePerStudent
    // copy it before altering students.
    ClassDocument doc_ = AwkwardClass();
};

namespace {

// Whether a library whose file name starts so is loaded in this process.
bool LibraryLoaded(const char* prefix) {
    // The callback is a plain C function pointer, so the lambda can capture nothing; the prefix
    // and the answer travel together through the void pointer.
    std::pair<const char*, bool> search(prefix, false);
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // Bound by reference, so setting found changes the pair in the calling function.
            auto& [name, found] = *static_cast<std::pair<const char*, bool>*>(data);
            // The main program is listed with an empty name, which matches no prefix. For a
            // library the folder is cut off, so "libzip" matches a file called libzip.so with any
            // version after it.
            const char* path = info->dlpi_name ? info->dlpi_name : "";
            const char* slash = std::strrchr(path, '/');
            const char* file = slash ? slash + 1 : path;
            if (std::strncmp(file, name, std::strlen(name)) == 0)
                found = true;
            // Zero tells dl_iterate_phdr to go on; the answer is kept once found, so looking at
            // the remaining libraries does no harm.
            return 0;
        },
        &search);
    return search.second;
}

} // namespace

void TestClassExport::initTestCase() {
    QVERIFY(dir_.isValid());
    // A failure here makes Qt Test skip the test functions, so a machine lacking a tool reports
    // its name once instead of failing test after test in puzzling ways.
    for (const char* tool :
         {"python3", "unzip", "zipinfo", "pdftotext", "pdfinfo", "pdftoppm", "pandoc"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    // Linked in, libzip and the libcrypto it brings would be loaded at every start.
    QVERIFY2(!LibraryLoaded("libzip"), "libzip is loaded before any package is made");
}

// The other half of the check in initTestCase: libzip was absent before, and one package written
// and read back in memory has to bring it in. Without this half, a prefix that no longer matched
// the library's file name would let the first check pass for nothing.
void TestClassExport::libzipLoadedWithFirstPackage() {
    ZipWriter writer;
    writer.Add(QStringLiteral("a.txt"), QByteArrayLiteral("a"));
    const std::vector<ZipEntry> entries = ReadZip(writer.Finish());
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries[0].data, QByteArrayLiteral("a"));
    QVERIFY(LibraryLoaded("libzip"));
}

// The rows hold the rule for endings: an ending of another export format is replaced, one that
// already fits stays exactly as typed, and anything else is kept with the new ending added.
void TestClassExport::formats_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format"); // -1 for none
    QTest::addColumn<QString>("asPdf");
    QTest::addColumn<QString>("asWord");
    QTest::newRow("pdf") << "/t/8C reports.pdf" << int(ExportFormat::Pdf) << "/t/8C reports.pdf"
                         << "/t/8C reports.docx";
    // Capitals count as the same ending, and as a Word file the path keeps them: 8C.DOCX does not
    // turn into 8C.docx.
    QTest::newRow("capitals") << "/t/8C.DOCX" << int(ExportFormat::Docx) << "/t/8C.pdf"
                              << "/t/8C.DOCX";
    QTest::newRow("odt") << "/t/8C.odt" << int(ExportFormat::Odt) << "/t/8C.pdf"
                         << "/t/8C.docx";
    QTest::newRow("csv") << "/t/8C.csv" << int(ExportFormat::Csv) << "/t/8C.pdf"
                         << "/t/8C.docx";
    QTest::newRow("no ending") << "/t/8C reports" << -1 << "/t/8C reports.pdf"
                               << "/t/8C reports.docx";
    // The ".2" is part of the name and not a format, so replacing whatever follows the last dot
    // would lose half of "v1.2".
    QTest::newRow("other ending kept") << "/t/8C v1.2" << -1 << "/t/8C v1.2.pdf"
                                       << "/t/8C v1.2.docx";
    // The dot belongs to the folder; only the last part of the path may decide the format.
    QTest::newRow("ending of a folder only") << "/t/a.pdf/8C" << -1 << "/t/a.pdf/8C.pdf"
                                             << "/t/a.pdf/8C.docx";
}

void TestClassExport::formats() {
    QFETCH(QString, path);
    QFETCH(int, format);
    QFETCH(QString, asPdf);
    QFETCH(QString, asWord);
    // An empty optional becomes -1, which the rows use for no format, as no row could hold the
    // optional itself.
    const std::optional<ExportFormat> found = FormatOfPath(path);
    QCOMPARE(found ? int(*found) : -1, format);
    QCOMPARE(WithEnding(path, ExportFormat::Pdf), asPdf);
    QCOMPARE(WithEnding(path, ExportFormat::Docx), asWord);
    // PDF first, and each filter names its format.
    QCOMPARE(ExportFormats().front(), ExportFormat::Pdf);
    for (ExportFormat f : ExportFormats())
        QCOMPARE(FormatOfFilter(FormatFilter(f)), f);
}

void TestClassExport::csvReadBack() {
    const QString path = dir_.filePath("8C.csv");
    ExportClass(path, doc_);
    const QByteArray bytes = ReadAll(path);
    // The byte order mark tells spreadsheets that the file is UTF-8; without it accents and other
    // scripts may be read in the wrong encoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The utf-8-sig codec takes the mark off, which would otherwise stick to the first heading,
    // "ID". The empty newline setting stops Python from turning the CR LF inside a quoted report
    // into LF, so the cells can be compared exactly. JSON then carries the rows over to Qt without
    // a second CSV reader.
    const Run run =
        RunTool(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                "    print(json.dumps(list(csv.reader(f))))\n"),
                 path});
    QVERIFY2(run.code == 0, run.err.constData());
    const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(rows.size(), int(doc_.students.size()) + 1);
    QStringList heading;
    for (const auto& cell : rows[0].toArray())
        heading << cell.toString();
    // Thirteen fixed columns come first, then one for each field found in the class. Reg and Tutor
    // group are there although no column is filled for every student.
    QCOMPARE(heading, QStringList({"ID", "Forename", "Surname", "Preferred name", "Gender", "Class",
                                   "Subject", "Teacher", "Status", "Words", "Characters",
                                   "Last change", "Report", "Reg", "Tutor group"}));
    // A cell a spreadsheet would run as a formula starts with an apostrophe; everything else
    // comes back exactly, line breaks in reports too.
    const auto guarded = [](const QString& cell) {
        // The empty cell has to be ruled out first, as it has no front character. Only the start
        // of a cell counts: the paragraph starting "-Ava" stands inside a report, so that minus
        // gets no apostrophe of its own.
        return cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.front())
                   ? cell
                   : QLatin1Char('\'') + cell;
    };
    for (std::size_t i = 0; i < doc_.students.size(); ++i) {
        const ExportStudent& s = doc_.students[i];
        // In the order of the headings. Subject and teacher come from the class's heading and so
        // repeat on each row.
        QStringList expected = {s.id,
                                s.forename,
                                s.surname,
                                s.preferred,
                                s.gender,
                                s.className,
                                doc_.heading.subject,
                                doc_.heading.teacher,
                                s.status,
                                QString::number(s.words),
                                QString::number(s.characters),
                                LastChangeText(s.lastChange),
                                s.report};
        // A student without the field has an empty cell, so the later columns stay under their
        // headings.
        for (const char* field : {"Reg", "Tutor group"})
            expected << LookUp(s.fields, QLatin1String(field)).value_or(QString());
        for (int c = 0; c < expected.size(); ++c) {
            // Indexes 9 and 10 are Words and Characters in the list above; a column put in before
            // them shifts both.
            if (c != 9 && c != 10) // the counts are numbers
                expected[c] = guarded(expected[c]);
        }
        QStringList got;
        for (const auto& cell : rows[int(i) + 1].toArray())
            got << cell.toString();
        QCOMPARE(got, expected);
    }
    // Row 0 is the heading, so row 2 is student 1. These cells are written out in full so that the
    // guard does not rest on the lambda above alone.
    QCOMPARE(rows[2].toArray()[1].toString(), QStringLiteral("'=Ava"));
    QCOMPARE(rows[2].toArray()[0].toString(), QStringLiteral("'+44"));
    QCOMPARE(rows[1].toArray()[11].toString(), QStringLiteral("2025-06-30 14:05"));
}

void TestClassExport::csvImportsBack() {
    // An export read back as a class list gives the same students, by forename and surname.
    ClassDocument doc = doc_;
    // Leaves the first student, like the others, with just a forename and a surname to be named
    // by, as the comparison expects.
    doc.students[0].preferred.clear();
    const ClassListImport back = ImportClassList(FormatClassCsv(doc).toStdString());
    QCOMPARE(back.students.size(), doc.students.size());
    for (std::size_t i = 0; i < doc.students.size(); ++i) {
        const ExportStudent& s = doc.students[i];
        // The apostrophe put before a formula-like forename is still there after the import:
        // student 1 comes back as "'=Ava Smith".
        const QString forename =
            s.forename.startsWith(QLatin1Char('=')) ? "'" + s.forename : s.forename;
        QCOMPARE(QString::fromStdString(back.students[i].name),
                 s.surname.isEmpty() ? forename : forename + QLatin1Char(' ') + s.surname);
    }
}

void TestClassExport::odtReadBack() {
    const QString path = dir_.filePath("8C.odt");
    ExportClass(path, doc_);
    // With -t unzip unpacks each part in memory and checks its checksum; 0 means it found no
    // error.
    QCOMPARE(RunTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}).code, 0);
    // The mimetype first and uncompressed, as OpenDocument asks.
    const QStringList listing =
        QString::fromUtf8(RunTool(QStringLiteral("zipinfo"), {path}).out).split('\n');
    // Zipinfo prints two lines about the archive before the entries, so index 2 is the first
    // entry. The "stor" on that line is its word for a part kept without compression.
    QVERIFY2(listing.size() > 2 && listing[2].endsWith(QLatin1String("mimetype")) &&
                 listing[2].contains(QLatin1String("stor")),
             qPrintable(listing.join('\n')));
    QCOMPARE(Unzipped(path, "mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    // An absent part comes back empty, so the length is checked beside the parser's error. The
    // content.xml is left out here because reading its paragraphs below checks it as well.
    for (const char* part : {"styles.xml", "meta.xml", "META-INF/manifest.xml"}) {
        QXmlStreamReader xml(Unzipped(path, part));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError() && !Unzipped(path, part).isEmpty(), part);
    }
    QStringList styles;
    QCOMPARE(Paragraphs(Unzipped(path, "content.xml"), false, &styles), ExpectedParagraphs(doc_));
    // The first four paragraphs are the title, the details, the first student's name and the first
    // of the report. OpenDocument names cannot hold a blank, so it is written _20_.
    QCOMPARE(styles.mid(0, 4), QStringList({"Title", "Subtitle", "Heading_20_1", "Text_20_body"}));
    const QByteArray styleSheet = Unzipped(path, "styles.xml");
    // A style named in the content works only if the style sheet has it; the display name is what
    // a word processor lists it under. The last two are the fields for the page number and the
    // page total.
    for (const char* style : {"style:name=\"Heading_20_1\" style:display-name=\"Heading 1\"",
                              "style:name=\"Text_20_body\" style:display-name=\"Text Body\"",
                              "<text:page-number", "<text:page-count"})
        QVERIFY2(styleSheet.contains(style), style);
    // A word processor's reader takes it.
    const Run pandoc = RunTool(QStringLiteral("pandoc"),
                               {QStringLiteral("-f"), QStringLiteral("odt"), QStringLiteral("-t"),
                                QStringLiteral("plain"), QStringLiteral("--wrap=none"), path});
    QVERIFY2(pandoc.code == 0, pandoc.err.constData());
    // Names are enough here, as the exact paragraphs were compared above; this shows that a
    // separate OpenDocument reader finds the students.
    const QString text = Folded(QString::fromUtf8(pandoc.out));
    for (const ExportStudent& s : doc_.students)
        QVERIFY2(text.contains(Folded(s.fullName)), qPrintable(s.fullName));
}

void TestClassExport::docxReadBack() {
    const QString path = dir_.filePath("8C.docx");
    ExportClass(path, doc_);
    QCOMPARE(RunTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}).code, 0);
    for (const char* part :
         {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels", "word/styles.xml",
          "word/footer1.xml", "docProps/core.xml", "docProps/app.xml"}) {
        // Unzip would take the bracket in [Content_Types].xml as the start of a set of characters
        // and find no such part, so it is escaped.
        const QByteArray bytes = Unzipped(path, QString::fromLatin1(part).replace('[', "\\["));
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError() && !bytes.isEmpty(), part);
    }
    QStringList styles;
    QCOMPARE(Paragraphs(Unzipped(path, "word/document.xml"), true, &styles),
             ExpectedParagraphs(doc_));
    // Paragraphs lists Word styles only where a paragraph names one, so "Normal" being here means
    // the report's paragraphs say it outright.
    QCOMPARE(styles.mid(0, 4), QStringList({"Title", "Subtitle", "Heading1", "Normal"}));
    // NUMPAGES is Word's field for the number of pages; the word processor fills it in when it
    // lays out the document.
    QVERIFY(Unzipped(path, "word/footer1.xml").contains("NUMPAGES"));
    // Without -s pandoc leaves the document's title out of plain text, and the check on the start
    // of the text below would fail.
    const Run pandoc = RunTool(QStringLiteral("pandoc"),
                               {QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"),
                                QStringLiteral("plain"), QStringLiteral("--wrap=none"),
                                QStringLiteral("-s"), path});
    QVERIFY2(pandoc.code == 0, pandoc.err.constData());
    // Pandoc takes the Title paragraph for the document's title, and keeps the Subtitle apart.
    const QString text = Folded(QString::fromUtf8(pandoc.out));
    QVERIFY(text.startsWith(Folded(DocumentTitle(doc_.heading))));
    qsizetype at = 0;
    // The title was checked just above and the details are kept apart by pandoc, so the first two
    // are skipped. Searching on from the last place found makes this a check of order as well as
    // presence.
    for (const QString& paragraph : ExpectedParagraphs(doc_).mid(2)) {
        const qsizetype found = text.indexOf(Folded(paragraph), at);
        QVERIFY2(found >= 0, qPrintable(paragraph));
        at = found;
    }
}

void TestClassExport::pdfReadBack() {
    const QString path = dir_.filePath("8C.pdf");
    ExportClass(path, doc_);
    QVERIFY(ReadAll(path).startsWith("%PDF"));
    // The text layer is compared folded, since the Arabic comes back in shaped letters and the
    // blanks depend on where the glyphs stand.
    const QString text = Folded(PdfText(path));
    // Everything in order: heading, then each name and report.
    qsizetype at = 0;
    for (const QString& paragraph : ExpectedParagraphs(doc_)) {
        const qsizetype found = text.indexOf(Folded(InPdfText(paragraph)), at);
        QVERIFY2(found >= 0, qPrintable(paragraph + QStringLiteral("\n---\n") + text));
        at = found;
    }
    // A small class fits on one page, with its number.
    QCOMPARE(PdfPages(path), 1);
    // The page is marked "Page 1 of 1"; folding has taken the blanks out.
    QVERIFY(text.contains(QStringLiteral("Page1of1")));
    // The file is called 8C.pdf, so "8C reports" can only come from the properties stored in the
    // PDF itself, not from its name.
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {path}).out);
    QVERIFY2(info.contains(QStringLiteral("8C reports")), qPrintable(info));
}

void TestClassExport::pdfPages() {
    // Reports of many lengths: each short one whole on a page, a long one across pages.
    ClassDocument doc;
    doc.heading.className = QStringLiteral("Year 9");
    const QString sentence = QStringLiteral("Works steadily and helps others in every lesson. ");
    for (int i = 0; i < 24; ++i) {
        // Gives 3 to 25 sentences, shared over three paragraphs by whole division: student 1 gets
        // 10, so 3 in each, and student 13 gets 25, so 8 in each. Student 7 gets 133 in each, far
        // more than a page holds.
        const int sentences = i == 7 ? 400 : 3 + (i * 7) % 23;
        QStringList paragraphs;
        // Each paragraph starts with a mark such as "P1.2 ". The dot and the blank close the
        // numbers, so student 1 is not found in the text of student 11.
        for (int p = 0; p < 3; ++p)
            paragraphs << QStringLiteral("P%1.%2 ").arg(i).arg(p) +
                              sentence.repeated(sentences / 3);
        doc.students.push_back(Student(QStringLiteral("Student%1").arg(i),
                                       QStringLiteral("Surname"),
                                       paragraphs.join(QLatin1Char('\n'))));
    }
    const QString path = dir_.filePath("Year 9.pdf");
    ExportClass(path, doc);
    const int pages = PdfPages(path);
    // Fewer pages than the 24 students shows that short reports share a page; a break after each
    // student would need at least 24.
    QVERIFY2(pages > 3 && pages < 24, qPrintable(QString::number(pages)));
    // Where each student's name and last paragraph are.
    QList<QString> pageTexts;
    for (int p = 1; p <= pages; ++p) {
        pageTexts << PdfText(path, p);
        QVERIFY(pageTexts.back().contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)));
    }
    // Gives the first page holding the text, counted from 0, or -1 if none does, which the checks
    // below turn into a failure.
    const auto pageOf = [&](const QString& text) {
        for (int p = 0; p < pages; ++p)
            if (pageTexts[p].contains(text))
                return p;
        return -1;
    };
    // The name stands at the top of a student's part and the mark of the third paragraph near its
    // end. If both are on one page, the report was not split between them.
    for (int i = 0; i < 24; ++i) {
        const int first = pageOf(QStringLiteral("Student%1 Surname").arg(i));
        const int last = pageOf(QStringLiteral("P%1.2 ").arg(i));
        QVERIFY(first >= 0 && last >= 0);
        if (i == 7)
            QVERIFY2(last > first, "a report longer than a page goes on to the next");
        else
            QVERIFY2(first == last, qPrintable(QStringLiteral("student %1 split").arg(i)));
    }

    // One student per page, each under the class's heading.
    const QString perPage = dir_.filePath("Year 9 per page.pdf");
    ExportOptions options;
    options.studentPerPage = true;
    // The report of student 7 needs several pages, so with it the number of pages could not equal
    // the number of students.
    doc.students.erase(doc.students.begin() + 7);
    ExportClass(perPage, doc, options);
    QCOMPARE(PdfPages(perPage), int(doc.students.size()));
    for (int p = 1; p <= int(doc.students.size()); ++p) {
        const QString text = PdfText(perPage, p);
        QVERIFY(text.contains(QStringLiteral("Year 9 reports")));
        // The surname is in the names and not in the reports, so one hit on a page means one
        // student there.
        QCOMPARE(text.count(QStringLiteral(" Surname")), 1);
    }
}

void TestClassExport::pdfEmojiDrawn() {
    // The text layer cannot give an emoji back, so its page is looked at: drawn, it is neither
    // the empty page nor the box of a character no font has.
    const auto page = [&](const QString& report) {
        // Draws a class of one student and returns the page as a grey picture at 50 dots per inch.
        // With no output name pdftoppm writes it to the standard output. The name is the same in
        // each call, so a difference between two pictures comes from the report.
        ClassDocument doc;
        doc.students.push_back(Student(QStringLiteral("A"), QString(), report));
        const QString path = dir_.filePath("emoji.pdf");
        ExportClass(path, doc);
        return RunTool(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), path})
            .out;
    };
    const QByteArray empty = page(QString());
    const QByteArray emoji = page(QStringLiteral("\U0001F389"));
    // This character lies in a private use plane, where fonts have no agreed glyph, so it is drawn
    // the way a missing character is.
    const QByteArray missing = page(QStringLiteral("\U000F0000"));
    // Had the first run given no picture, the emoji's would differ from it whatever it showed.
    QVERIFY(!empty.isEmpty());
    QVERIFY(emoji != empty);
    QVERIFY(emoji != missing);
}

void TestClassExport::templateDocx() {
    // Placeholders split across runs as a word processor leaves them, one in a bold run.
    const QByteArray body =
        "<w:p><w:r><w:t>Dear </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>{Fore</w:t></w:r>"
        "<w:r><w:t>name</w:t></w:r><w:r><w:t xml:space=\"preserve\">} {Sur</w:t></w:r>"
        "<w:r><w:t>name},</w:t></w:r></w:p>"
        "<w:p w14:paraId=\"1A2B3C4D\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\">"
        "<w:pPr><w:pStyle w:val=\"ReportText\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"r\"/>"
        "<w:r><w:t xml:space=\"preserve\">Report: </w:t></w:r><w:r><w:t>{Rep</w:t></w:r>"
        "<w:r><w:t>ort}</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
        "<w:p><w:r><w:t>{Tutor group} {ID} {Target grade}</w:t></w:r><w:r><w:tab/></w:r>"
        "<w:r><w:t>{Class}</w:t></w:r></w:p>";
    // The header has {Class} split across runs too, beside {Name}, which changes from student to
    // student and so cannot be filled in a header they share.
    const QByteArray header =
        "<w:p><w:r><w:t>{Cla</w:t></w:r><w:r><w:t>ss} {Subject}: {Name}</w:t></w:r></w:p>";
    const QString templatePath = dir_.filePath("school.docx");
    QVERIFY(WriteAll(templatePath, WordPackage(body, header)));
    // Kept to compare after the fill, which must leave the school's own file as it was.
    const QByteArray before = ReadAll(templatePath);

    const SchoolTemplate school(before, TemplateKind::Docx);
    // Names are listed in the order they first appear, body before header, and once each: {Class}
    // stands in both but is listed from the body.
    QCOMPARE(school.Placeholders(),
             QStringList({"Forename", "Surname", "Report", "Tutor group", "ID", "Target grade",
                          "Class", "Subject", "Name"}));
    // A field counts as known if some student has it: Tutor group is missing for most of the class
    // and is still not listed here.
    QCOMPARE(school.Unknown(doc_), QStringList({"Target grade"}));
    // Class and Subject are in the header too but are the same for the whole class; Name is the
    // one that cannot be filled for all.
    QCOMPARE(school.InSharedParts(doc_), QStringList({"Name"}));

    const QString out = dir_.filePath("filled.docx");
    WriteExport(out, school.FillAll(doc_));
    QCOMPARE(ReadAll(templatePath), before);
    const QByteArray xml = Unzipped(out, "word/document.xml");
    QStringList styles;
    const QStringList paragraphs = Paragraphs(xml, true, &styles);
    QStringList expected;
    for (const ExportStudent& s : doc_.students) {
        // Passing both values to one arg call puts them in together, so a percent sign in a name
        // would not be taken for a place to fill.
        expected << QStringLiteral("Dear %1 %2,").arg(s.forename, s.surname);
        expected += FilledReport(s, QStringLiteral("Report: "));
        // A known placeholder without a value becomes empty and an unknown one stays as typed.
        // Student 0 gives "8H A1234 {Target grade}" and student 1 " +44 {Target grade}", each with
        // a tab and 8C after it.
        expected << QStringLiteral("%1 %2 {Target grade}\t8C")
                        .arg(LookUp(s.fields, "Tutor group").value_or(QString()), s.id);
    }
    QCOMPARE(paragraphs, expected);
    // Each report paragraph in the placeholder's paragraph style; the forename in its bold run.
    int reportStyled = 0;
    // The paragraph style must be repeated for each report paragraph, and an empty report still
    // keeps one styled paragraph, hence at least 1 per student.
    for (const ExportStudent& s : doc_.students)
        reportStyled += std::max<int>(1, int(ReportParagraphs(s.report).size()));
    QCOMPARE(styles.count(QStringLiteral("ReportText")), reportStyled);
    // The placeholder began in the bold run as "{Fore" and ended in a plain one; the value takes
    // the formatting of the run where it began.
    QVERIFY(xml.contains("<w:b/></w:rPr><w:t xml:space=\"preserve\">Zo\xC3\xAB</w:t>"));
    // A page per student, and no id twice.
    QCOMPARE(xml.count("<w:pageBreakBefore/>"), int(doc_.students.size()) - 1);
    // Word expects these ids to be unique in a document. The paragraph carrying them is copied for
    // each student and each further report paragraph, so the copies have to lose both the id and
    // the bookmark.
    QCOMPARE(xml.count("w14:paraId="), 1);
    QCOMPARE(xml.count("<w:bookmarkStart"), 1);
    // The header is every student's: the class filled, the name left.
    QCOMPARE(Paragraphs(Unzipped(out, "word/header1.xml"), true),
             QStringList({QStringLiteral("8C Fran\u00E7ais: {Name}")}));
    const Run pandoc = RunTool(QStringLiteral("pandoc"),
                               {QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"),
                                QStringLiteral("plain"), QStringLiteral("--wrap=none"), out});
    QVERIFY2(pandoc.code == 0, pandoc.err.constData());
    QVERIFY(QString::fromUtf8(pandoc.out).contains(QStringLiteral("Dear Zo\u00EB O'Brien,")));

    // One student's file fills the header too.
    const QString one = dir_.filePath("one.docx");
    // Students are counted from 0, so this is the third one. With a single student in the file,
    // {Name} has one value and the header can take it.
    WriteExport(one, school.FillOne(doc_, 2));
    QCOMPARE(Paragraphs(Unzipped(one, "word/header1.xml"), true),
             QStringList({QStringLiteral("8C Fran\u00E7ais: ") + doc_.students[2].fullName}));
    QVERIFY(!Unzipped(one, "word/document.xml").contains("pageBreakBefore"));
}

void TestClassExport::templateOdt() {
    // Here the placeholders are split by spans: {Forename} starts inside one and ends outside it,
    // and the brace of {Surname} has a span to itself.
    const QByteArray text =
        "<text:p text:style-name=\"P1\">Dear <text:span text:style-name=\"T1\">{Fore</text:span>"
        "name} <text:span>{</text:span>Surname}</text:p>"
        "<text:p text:style-name=\"Report\" xml:id=\"par1\">{Report}</text:p>"
        "<text:p>{Tutor group}<text:tab/>{Nope}</text:p>";
    const QString templatePath = dir_.filePath("school.odt");
    QVERIFY(WriteAll(templatePath, OdtPackage(text, "<text:p>{Teacher} {Forename}</text:p>")));
    const QByteArray before = ReadAll(templatePath);
    const SchoolTemplate school(before, TemplateKind::Odt);
    QCOMPARE(school.Unknown(doc_), QStringList({"Nope"}));

    const QString out = dir_.filePath("filled.odt");
    WriteExport(out, school.FillAll(doc_));
    QCOMPARE(ReadAll(templatePath), before);
    QCOMPARE(Unzipped(out, "mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    const QByteArray xml = Unzipped(out, "content.xml");
    QStringList styles;
    const QStringList paragraphs = Paragraphs(xml, false, &styles);
    QStringList expected;
    QStringList expectedStyles;
    bool first = true;
    // Works out text and style side by side, one entry in each list per paragraph, so a paragraph
    // too many or too few shows in both comparisons.
    for (const ExportStudent& s : doc_.students) {
        expected << QStringLiteral("Dear %1 %2").arg(s.forename, s.surname);
        // Each student after the first starts a page: a style like P1 that breaks before.
        expectedStyles << (first ? QStringLiteral("P1") : QStringLiteral("QuillonPageBreak1"));
        first = false;
        for (const QString& p : FilledReport(s, QString())) {
            expected << p;
            expectedStyles << QStringLiteral("Report");
        }
        expected << LookUp(s.fields, "Tutor group").value_or(QString()) +
                        QStringLiteral("\t{Nope}");
        // The last paragraph of the template names no style, and Paragraphs records that as an
        // empty entry.
        expectedStyles << QString();
    }
    QCOMPARE(paragraphs, expected);
    QCOMPARE(styles, expectedStyles);
    // In OpenDocument a break before a paragraph belongs to its style, so a copy of P1 is needed
    // that adds the break and keeps the parent and the bold; using P1 itself would also break
    // before the first student.
    QVERIFY(
        xml.contains("<style:style style:name=\"QuillonPageBreak1\" style:family=\"paragraph\" "
                     "style:parent-style-name=\"Standard\"><style:paragraph-properties "
                     "fo:break-before=\"page\"/><style:text-properties fo:font-weight=\"bold\"/>"));
    // An xml:id may stand once in a document, so the copies of the report's paragraph go without
    // it.
    QCOMPARE(xml.count("xml:id="), 1);
    // The footer is shared by the class: the teacher is the same for all and is filled, while the
    // forename stays as typed.
    QCOMPARE(Paragraphs(Unzipped(out, "styles.xml"), false),
             QStringList({QStringLiteral("Ms O'Neil {Forename}")}));
    const Run pandoc = RunTool(QStringLiteral("pandoc"),
                               {QStringLiteral("-f"), QStringLiteral("odt"), QStringLiteral("-t"),
                                QStringLiteral("plain"), QStringLiteral("--wrap=none"), out});
    QVERIFY2(pandoc.code == 0, pandoc.err.constData());
    // The name holds an ampersand and angle brackets; coming back from pandoc as plain text, it
    // was escaped on the way in and not taken for markup.
    QVERIFY(
        QString::fromUtf8(pandoc.out).contains(QStringLiteral("Dear Maria & <Camila> D\u00EDaz")));
}

void TestClassExport::templateFilePerStudent() {
    ClassDocument doc = doc_;
    doc.students.push_back(
        Student(QStringLiteral("Zo\u00EB"), QStringLiteral("O'Brien"), QString()));
    // A slash would make a folder and some systems refuse a colon, so each becomes an underscore
    // in the name.
    doc.students.push_back(Student(QStringLiteral("A/B"), QStringLiteral("C:D"), QString()));
    const QStringList names =
        FileNamesFor(QStringLiteral("{Surname} {Forename} {Nope}"), doc, TemplateKind::Docx);
    QCOMPARE(names.size(), int(doc.students.size()));
    QCOMPARE(names[0], QStringLiteral("O'Brien Zo\u00EB {Nope}.docx"));
    // The student added last but one has the same name as the first; the number keeps the second
    // file from replacing the first.
    QCOMPARE(names[6], QStringLiteral("O'Brien Zo\u00EB {Nope} (2).docx"));
    QCOMPARE(names[7], QStringLiteral("C_D A_B {Nope}.docx"));
    // Sam has no surname, and the blank that followed it in the pattern is dropped too, so the
    // name does not start with one.
    QCOMPARE(names[5], QStringLiteral("Sam {Nope}.docx"));
    // A report is no use as a file name, so that placeholder is left as typed, and an ending that
    // already fits is not added again.
    QCOMPARE(FileNamesFor(QStringLiteral("{Report}.odt"), doc, TemplateKind::Odt)[0],
             QStringLiteral("{Report}.odt"));
    // The template decides the format: a .docx typed in the pattern gives way to .odt.
    QCOMPARE(FileNamesFor(QStringLiteral("{Surname}.docx"), doc, TemplateKind::Odt)[4],
             QStringLiteral("D\u00EDaz.odt"));
    // Student 2 has no id, which leaves nothing for a name, so the place in the class stands in,
    // counted from 1.
    QCOMPARE(FileNamesFor(QStringLiteral("{ID}"), doc, TemplateKind::Odt)[2],
             QStringLiteral("Student 3.odt"));
}

void TestClassExport::templateRefused_data() {
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a zip") << QByteArray("plain text") << int(TemplateKind::Docx)
                               << "Not a zip archive";
    // A sound zip, so it gets past the first check and is refused for lacking what a Word document
    // has.
    QTest::newRow("an OpenDocument text taken for Word")
        << OdtPackage("<text:p/>") << int(TemplateKind::Docx) << "not a Word document";
    // The unclosed paragraph breaks the XML while the zip around it is in order, and the reason
    // has to name the part.
    QTest::newRow("broken XML") << WordPackage("<w:p>") << int(TemplateKind::Docx)
                                << "word/document.xml is not well-formed XML";
}

void TestClassExport::templateRefused() {
    QFETCH(QByteArray, package);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    try {
        SchoolTemplate school(package, TemplateKind(kind));
        // Reached only if the constructor took the package without throwing.
        QFAIL("read");
    } catch (const IoError& e) {
        // The start alone is compared, so a message may go on with details such as the parser's
        // own words.
        QVERIFY2(QString::fromStdString(e.Description()).startsWith(reason), e.what());
    }
}

void TestClassExport::replacesWhole() {
    // An earlier export of the same name is replaced, nothing left beside it.
    QTemporaryDir dir;
    const QString path = dir.filePath("r.docx");
    QVERIFY(WriteAll(path, QByteArray(100000, 'x')));
    ExportClass(path, doc_);
    QVERIFY(ReadAll(path).startsWith("PK"));
    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // be seen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"r.docx"}));
}

void TestClassExport::failureLeavesOldFile_data() {
    QTest::addColumn<QString>("name");
    for (ExportFormat format : ExportFormats())
        QTest::newRow(qPrintable(FormatEnding(format))) << "8C." + FormatEnding(format);
}

void TestClassExport::failureLeavesOldFile() {
    // The disk fills up part way: the earlier file stays as it was, and the error says which
    // file and why.
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(WriteAll(path, "the export handed in last term"));
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignored, the
    // write fails with EFBIG instead, an error the export can report. This has to come before the
    // limit is lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit goes down, to 100 bytes; the hard one stays, so the old value can be put
    // back without special rights.
    rlimit small = old;
    small.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString said;
    QString file;
    try {
        ExportClass(path, doc_);
    } catch (const IoError& e) {
        said = QString::fromStdString(e.Description());
        file = QString::fromStdString(e.Path());
    }
    // The limit and the signal are put back before the checks, because a failing QCOMPARE leaves
    // the function at once and the later tests would then run with files of 100 bytes at most.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    // The error must name the file the teacher chose, whatever file was being written when the
    // space ran out.
    QCOMPARE(file, path);
    // The system's text for EFBIG, passed on as the reason.
    QCOMPARE(said, QStringLiteral("File too large"));
    QCOMPARE(ReadAll(path), QByteArray("the export handed in last term"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({name}));

    // A folder that is not there: named too.
    const QString missing = dir.filePath("gone/" + name);
    QVERIFY_THROWS_EXCEPTION(IoError, ExportClass(missing, doc_));
}

void TestClassExport::inputFromClassFile() {
    MemberReport harry;
    harry.student = {1, 0, "Harry  James Potter", GenderLetter::Male};
    // The counts belong to the text: "Harry has worked hard." is 4 words and 22 characters. The
    // export takes them from here, as checked below.
    harry.report = {"Harry has worked hard.", ReportStatus::Copied, 1751292300, 4, 22};
    MemberReport sam;
    // Has no report set, so the defaults have to come out as "not started" with no time of change.
    sam.student = {2, 1, "Sam", GenderLetter::Blank};
    const ClassDocument doc = ExportInput(QStringLiteral("8C science"), {harry, sam});
    QCOMPARE(doc.heading.className, QStringLiteral("8C science"));
    QVERIFY(doc.heading.subject.isEmpty() && doc.heading.teacher.isEmpty());
    QCOMPARE(doc.students.size(), std::size_t(2));
    const ExportStudent& h = doc.students[0];
    // The double blank in the stored name is reduced to one. With no school record to go by, the
    // last word is the surname and everything before it the forename.
    QCOMPARE(h.fullName, QStringLiteral("Harry James Potter"));
    QCOMPARE(h.forename, QStringLiteral("Harry James"));
    QCOMPARE(h.surname, QStringLiteral("Potter"));
    QCOMPARE(h.gender, QStringLiteral("m"));
    QCOMPARE(h.status, QStringLiteral("copied"));
    QCOMPARE(h.className, QStringLiteral("8C science"));
    QCOMPARE(h.words, 4);
    QCOMPARE(h.characters, 22);
    QCOMPARE(h.lastChange.toSecsSinceEpoch(), 1751292300);
    QCOMPARE(h.report, QStringLiteral("Harry has worked hard."));
    const ExportStudent& s = doc.students[1];
    // A name of one word is a forename, leaving the surname empty.
    QCOMPARE(s.forename, QStringLiteral("Sam"));
    QVERIFY(s.surname.isEmpty() && s.id.isEmpty() && !s.lastChange.isValid());
    QCOMPARE(s.status, QStringLiteral("not started"));
}

// A student imported with the school's record, and the class's properties in the heading.
void TestClassExport::inputFromRecords() {
    MemberReport ben;
    ben.student = {7, 0, "Ben Okafor", GenderLetter::Male};
    // The record holds forename, surname, preferred name, id and the school's own fields. The id
    // is text, so the zeros in front of 004212 are kept.
    ben.student.record = {
        "Benjamin", "Okafor", "Ben", "004212", {{"Reg group", "8C"}, {"Target", "7"}}};
    ben.report = {"Ben is a delight.", ReportStatus::Draft, 1751292300, 4, 17};
    ClassProperties properties;
    // Set to a text that would be noticed, to show that the name given to ExportHeading wins.
    properties.className = "ignored: the window names the class";
    properties.subject = "Science";
    properties.teacher = "Ms Rahman";
    properties.term = "Summer 2026";
    const ClassDocument doc =
        ExportInput(ExportHeading(QStringLiteral("8C science"), properties), {ben});
    QCOMPARE(doc.heading.className, QStringLiteral("8C science"));
    QCOMPARE(doc.heading.subject, QStringLiteral("Science"));
    QCOMPARE(doc.heading.teacher, QStringLiteral("Ms Rahman"));
    // The term of the class's properties is what the heading shows as its date.
    QCOMPARE(doc.heading.date, QStringLiteral("Summer 2026"));
    const ExportStudent& b = doc.students[0];
    // The full name is the one in the class list, while the parts come from the record: "Ben
    // Okafor" beside the forename "Benjamin".
    QCOMPARE(b.fullName, QStringLiteral("Ben Okafor"));
    QCOMPARE(b.forename, QStringLiteral("Benjamin"));
    QCOMPARE(b.surname, QStringLiteral("Okafor"));
    QCOMPARE(b.preferred, QStringLiteral("Ben"));
    QCOMPARE(b.id, QStringLiteral("004212"));
    QCOMPARE(b.className, QStringLiteral("8C science"));
    const NamedValues fields = {{QStringLiteral("Reg group"), QStringLiteral("8C")},
                                {QStringLiteral("Target"), QStringLiteral("7")}};
    QCOMPARE(b.fields, fields);
}

// What XML 1.0 cannot hold is dropped, wherever it stands; everything else is kept as it is.
void TestClassExport::xmlSafe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    // The emoji is stored as two surrogates, which XML cannot hold singly; a filter looking at one
    // unit at a time would drop it.
    QTest::newRow("plain, tabs and breaks kept")
        << QStringLiteral("Zo\u00EB\tworks\r\nhard \U0001F389")
        << QStringLiteral("Zo\u00EB\tworks\r\nhard \U0001F389");
    // The literal is in two pieces because a hex escape takes as many hex digits as follow, and
    // the A of "Ava" is one.
    QTest::newRow("a control first") << QStringLiteral("\x01" "Ava") << QStringLiteral("Ava");
    QTest::newRow("controls inside and last")
        << QStringLiteral("A\x02v\x1F" "a\x0B") << QStringLiteral("Ava");
    // The last two code points of the basic plane are outside what XML allows, though they are not
    // controls, so a check for low characters alone would let them through.
    QTest::newRow("noncharacters") << QStringLiteral("\uFFFE" "Ava\uFFFF.")
                                   << QStringLiteral("Ava.");
    QTest::newRow("empty") << QString() << QString();
}

void TestClassExport::xmlSafe() {
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(XmlSafe(text), safe);
}

QUILLON_GUI_TEST_MAIN(TestClassExport)
#include "test_class_export.moc"

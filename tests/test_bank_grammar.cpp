/*
 * Checks how the bytes of a comment bank turn into a header, sections and an overflow flag, mostly
 * through tables of named inputs with their full expected results. Parse() hands bytes straight to
 * ParseCommentBank(), while the tests of files, read failures and UTF-16 go through
 * ReadCommentBank() and the disk. Describe() then flattens the sections into nested byte lists, so
 * a row can state what it expects as one literal and a single QCOMPARE can check it. A _data()
 * function declares the columns that the test of the same name fetches, so names and types have to
 * agree between the two.
 */
#include "bank/comment_bank.h"
#include "common/io_error.h"
#include "common/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

using Sections = QList<QByteArrayList>; // each: the title, then the comments

// The size is passed along, so a NUL inside the text does not cut the copy short.
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The title always takes the first place, even when empty: a section with no title and no comments
// becomes {""}, not an empty list. Header and overflow are left out, so the tests compare those
// separately.
Sections Describe(const CommentBank& bank) {
    Sections out;
    for (const CommentSection& section : bank.sections) {
        QByteArrayList item{Bytes(section.title)};
        for (const std::string& comment : section.comments)
            item << Bytes(comment);
        out << item;
    }
    return out;
}

// The view carries an explicit length because some inputs hold NUL bytes, which must reach the
// parser.
CommentBank Parse(const QByteArray& bytes) {
    return ParseCommentBank(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The last line gets its line end too: {"T", "a"} becomes "T\r\na\r\n". Rows about a missing final
// line end therefore spell out their bytes or chop the result.
QByteArray Lines(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + end;
    return out;
}

// n sections "T1" to "Tn", each with one comment "c1" to "cn" and its separator line.
QByteArrayList SectionLines(int n) {
    QByteArrayList lines;
    for (int k = 1; k <= n; ++k)
        lines << "T" + QByteArray::number(k) << "c" + QByteArray::number(k) << "\"";
    return lines;
}

// What SectionLines(n) should parse to, but without the empty section that a closing separator
// opens. Below 15 sections the caller has to append that {""} itself.
Sections SectionList(int n) {
    Sections out;
    for (int k = 1; k <= n; ++k)
        out << QByteArrayList{"T" + QByteArray::number(k), "c" + QByteArray::number(k)};
    return out;
}

// Stored texts never have blanks at their ends, comments are never empty, and there are
// always 1 to 15 sections.
void CheckInvariants(const CommentBank& bank) {
    // A failing check returns from this helper only, not from the test that called it. Both
    // callers run it as their last step, so nothing goes on with a bad bank.
    QVERIFY(!bank.sections.empty());
    QVERIFY(bank.sections.size() <= static_cast<std::size_t>(kMaxSections));
    if (bank.header)
        QCOMPARE(Trim(*bank.header).size(), bank.header->size());
    for (const CommentSection& section : bank.sections) {
        // Trimming only takes bytes off the ends, so an equal length proves that there was nothing
        // to take off.
        QCOMPARE(Trim(section.title).size(), section.title.size());
        for (const std::string& comment : section.comments) {
            // Needed beside the trim check, which an empty string would pass.
            QVERIFY(!comment.empty());
            QCOMPARE(Trim(comment).size(), comment.size());
        }
    }
}

const QByteArray kBom("\xEF\xBB\xBF");

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself but is
// called first to fill the table for its partner, which then runs once per row.
class TestBankGrammar : public QObject {
    Q_OBJECT
  private slots:
    void grammar_data();
    void grammar();
    void workedExampleFile();
    void workedExampleWithoutLastLine();
    void largeBanks_data();
    void largeBanks();
    void readFailures_data();
    void readFailures();
    void utf16Banks_data();
    void utf16Banks();
};

// Each row pairs the input bytes with the whole expected bank. The header column counts only where
// hasHeader is true, which keeps a header that is present but empty apart from no header.
void TestBankGrammar::grammar_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<Sections>("sections");
    QTest::addColumn<bool>("overflow");

    const Sections example{
        {"Effort", "# tries hard.", "~ homework is on time."}, {"Behaviour", "# is polite."}, {""}};
    // The empty line before the first separator must vanish without becoming a comment, so Effort
    // still ends up with two.
    const QByteArrayList exampleLines{
        "// Year 7",    "Effort", "# tries hard.", "~ homework is on time.", "", "\"", "Behaviour",
        "# is polite.", "\""};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // A first byte other than LF is CR here, and the second byte then tells "\r\n" from "\r",
        // where it is the terminating zero.
        const QByteArray name = QByteArray("line ends ") + (end[0] == '\n' ? "LF"
                                                            : end[1]       ? "CR LF"
                                                                           : "CR");
        QTest::newRow(name.constData())
            << Lines(exampleLines, end) << true << QByteArray("Year 7") << example << false;
    }
    // Each line may end in its own way. The "\n\r" after the homework comment is two line ends,
    // not one, and so makes the same empty line as in exampleLines. The last separator has no line
    // end at all.
    QTest::newRow("line ends mixed")
        << QByteArray("// Year 7\rEffort\n# tries hard.\r\n~ homework is on time.\n\r\"\r"
                      "Behaviour\r\n# is polite.\n\"")
        << true << QByteArray("Year 7") << example << false;

    // Header rules.
    QTest::newRow("header trimmed twice") << Lines({" \t//  Head \t", "T", "\""}) << true
                                          << QByteArray("Head") << Sections{{"T"}, {""}} << false;
    // Only the first two slashes are the mark; the third belongs to the text, so "///x" gives
    // "/x".
    QTest::newRow("three slashes")
        << Lines({"///x", "T", "\""}) << true << QByteArray("/x") << Sections{{"T"}, {""}} << false;
    QTest::newRow("one slash is a title") << Lines({"/ T", "a", "\""}) << false << QByteArray()
                                          << Sections{{"/ T", "a"}, {""}} << false;
    // Slashes mark a header on the first line only. After a separator the same text is an ordinary
    // title.
    QTest::newRow("slashes later are a title")
        << Lines({"T", "\"", "// U", "a", "\""}) << false << QByteArray()
        << Sections{{"T"}, {"// U", "a"}, {""}} << false;
    // The first line is the title even when it is empty; it is not skipped in search of a better
    // one, so "A" becomes a comment.
    QTest::newRow("empty first line is an empty title")
        << Lines({"", "A", "\""}) << false << QByteArray() << Sections{{"", "A"}, {""}} << false;
    // With nothing after the header there is still one section, its title empty, because a bank
    // never has zero sections.
    QTest::newRow("header only") << Lines({"// Head"}) << true << QByteArray("Head")
                                 << Sections{{""}} << false;
    QTest::newRow("header only, no line end")
        << QByteArray("// Head") << true << QByteArray("Head") << Sections{{""}} << false;
    // The header exists but has no text, so hasHeader is true with an empty value.
    QTest::newRow("slashes alone")
        << QByteArray("//") << true << QByteArray() << Sections{{""}} << false;
    QTest::newRow("empty file") << QByteArray() << false << QByteArray() << Sections{{""}} << false;
    // The first empty line serves as the title and the others are dropped as blank comment lines,
    // which gives the same result as an empty file.
    QTest::newRow("line ends only")
        << QByteArray("\r\n\r\n\r\n") << false << QByteArray() << Sections{{""}} << false;
    // A title is taken even from the last line, unlike a comment.
    QTest::newRow("title only") << QByteArray("T") << false << QByteArray() << Sections{{"T"}}
                                << false;

    // Byte-order mark.
    QTest::newRow("bom before header") << kBom + Lines({"// Head", "T", "\""}) << true
                                       << QByteArray("Head") << Sections{{"T"}, {""}} << false;
    QTest::newRow("bom before title") << kBom + Lines({"T", "a", "\""}) << false << QByteArray()
                                      << Sections{{"T", "a"}, {""}} << false;
    // The mark is skipped only at the very start; anywhere else its three bytes stay in the text
    // and are not trimmed as blanks.
    QTest::newRow("bom later is text") << Lines({"T", kBom + "a", "\""}) << false << QByteArray()
                                       << Sections{{"T", kBom + "a"}, {""}} << false;
    // Only one mark is skipped. The second stays in front of the slashes, so the line no longer
    // starts with them and is read as a title.
    QTest::newRow("two boms") << kBom + kBom + Lines({"// Head", "\""}) << false << QByteArray()
                              << Sections{{kBom + "// Head"}, {""}} << false;

    // Separator rules.
    QTest::newRow("separator with blanks")
        << Lines({"T", "a", " \t\" \t", "U", "b", "\""}) << false << QByteArray()
        << Sections{{"T", "a"}, {"U", "b"}, {""}} << false;
    // A separator is a line with nothing but one quotation mark once trimmed. A second mark or any
    // text beside it makes the line a comment.
    QTest::newRow("two quotation marks are a comment")
        << Lines({"T", "\"\"", "\" x", "x \"", "\""}) << false << QByteArray()
        << Sections{{"T", "\"\"", "\" x", "x \""}, {""}} << false;
    QTest::newRow("separator right after title")
        << Lines({"T", "\"", "U", "b", "\""}) << false << QByteArray()
        << Sections{{"T"}, {"U", "b"}, {""}} << false;
    // The line after a separator is a title whatever it holds. The second quotation mark is
    // therefore the title of a section with the comment "b", and does not close an empty section.
    QTest::newRow("two separators in a row")
        << Lines({"T", "a", "\"", "\"", "b", "\""}) << false << QByteArray()
        << Sections{{"T", "a"}, {"\"", "b"}, {""}} << false;
    // The same rule for a blank line: it is the empty title, which pushes "U" down to a comment.
    QTest::newRow("blank line after separator")
        << Lines({"T", "a", "\"", "", "U", "b", "\""}) << false << QByteArray()
        << Sections{{"T", "a"}, {"", "U", "b"}, {""}} << false;
    // Bytes 1 and 31 are trimmed like spaces and tabs, so a line made of them alone counts as
    // blank and is dropped.
    QTest::newRow("blank comment lines dropped")
        << Lines({"T", "", "a", " \t ", "\x01\x1F", "b", "", "\""}) << false << QByteArray()
        << Sections{{"T", "a", "b"}, {""}} << false;
    QTest::newRow("texts trimmed") << Lines({" \tT\t ", "\t a b \t", "\""}) << false << QByteArray()
                                   << Sections{{"T", "a b"}, {""}} << false;
    // The length 14 has to be given, since without it the literal would end at its first NUL and
    // the input would be empty. It must follow any change to the text.
    QTest::newRow("nul bytes are blanks") << QByteArray("\0T\0\r\n\0a\0\r\n\"\0\r\n", 14) << false
                                          << QByteArray() << Sections{{"T", "a"}, {""}} << false;

    // The last line is never a comment.
    QTest::newRow("no final separator")
        << Lines({"T", "a", "b"}) << false << QByteArray() << Sections{{"T", "a"}} << false;
    // Whether the last line has a line end makes no difference: "b" is dropped here as well.
    QTest::newRow("no final separator, no line end")
        << QByteArray("T\r\na\r\nb") << false << QByteArray() << Sections{{"T", "a"}} << false;
    // The rule about the last line concerns comments only; a separator there still closes its
    // section and opens the next.
    QTest::newRow("separator without line end")
        << QByteArray("T\r\na\r\n\"") << false << QByteArray() << Sections{{"T", "a"}, {""}}
        << false;
    // After the separator the first empty line is the title of the new section and the second is
    // dropped, so the result is the same as with no blank lines.
    QTest::newRow("trailing blank lines") << Lines({"T", "a", "\"", "", ""}) << false
                                          << QByteArray() << Sections{{"T", "a"}, {""}} << false;

    // Byte 26 ends the file.
    QTest::newRow("ctrl-z in a section") << QByteArray("T\r\na\r\nb\x1A\r\nc\r\n\"\r\n") << false
                                         << QByteArray() << Sections{{"T", "a"}} << false;
    // The separator has already opened a second section when byte 26 comes, so that section stays,
    // with an empty title; "U" behind the byte is not seen.
    QTest::newRow("ctrl-z after separator")
        << QByteArray("T\r\na\r\n\"\r\n\x1AU\r\nb\r\n\"\r\n") << false << QByteArray()
        << Sections{{"T", "a"}, {""}} << false;
    // Nothing comes before the byte, so this reads like an empty file and the header behind it is
    // lost.
    QTest::newRow("ctrl-z first") << QByteArray("\x1A// Head\r\n") << false << QByteArray()
                                  << Sections{{""}} << false;

    // Fifteen sections and beyond.
    Sections fourteen = SectionList(14);
    // The separator of the 14th section opens a 15th, which is still within the limit.
    fourteen << QByteArrayList{""};
    QTest::newRow("14 sections") << Lines(SectionLines(14)) << false << QByteArray() << fourteen
                                 << false;
    // The 15th separator opens nothing more, so there is no empty section at the end, unlike with
    // 14.
    QTest::newRow("15 sections") << Lines(SectionLines(15)) << false << QByteArray()
                                 << SectionList(15) << false;
    // chopped(2) takes off the final "\r\n" and leaves the quotation mark as the last byte.
    QTest::newRow("15 sections, last separator without line end")
        << Lines(SectionLines(15)).chopped(2) << false << QByteArray() << SectionList(15) << false;
    // Text on the line directly after the 15th separator sets overflow, even without a separator
    // of its own.
    QTest::newRow("15 sections and a line")
        << Lines(SectionLines(15) << "more") << false << QByteArray() << SectionList(15) << true;
    QTest::newRow("15 sections and blank lines")
        << Lines(SectionLines(15) << " \t"
                                  << ""
                                  << "")
        << false << QByteArray() << SectionList(15) << false;
    // Only the line directly after the 15th separator decides on overflow. It is blank here, so
    // the text below it is neither read nor reported.
    QTest::newRow("15 sections, blank line, then text")
        << Lines(SectionLines(15) << ""
                                  << "more")
        << false << QByteArray() << SectionList(15) << false;
    QTest::newRow("16 sections") << Lines(SectionLines(16)) << false << QByteArray()
                                 << SectionList(15) << true;
    // The header takes no place among the 15 sections.
    QTest::newRow("16 sections after a header")
        << Lines(QByteArrayList{"// H"} + SectionLines(16)) << true << QByteArray("H")
        << SectionList(15) << true;
    // Even a complete 16th section goes unreported when a blank line stands before it.
    QByteArrayList gap = SectionLines(15);
    gap << "" << SectionLines(1);
    QTest::newRow("16 sections, blank line before the 16th")
        << Lines(gap) << false << QByteArray() << SectionList(15) << false;
    QTest::newRow("40 sections") << Lines(SectionLines(40)) << false << QByteArray()
                                 << SectionList(15) << true;
}

void TestBankGrammar::grammar() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasHeader);
    QFETCH(QByteArray, header);
    QFETCH(Sections, sections);
    QFETCH(bool, overflow);

    const CommentBank bank = Parse(bytes);
    // A mismatch ends the test here, so the header is read below only where there is one.
    QCOMPARE(bank.header.has_value(), hasHeader);
    if (hasHeader)
        QCOMPARE(Bytes(*bank.header), header);
    QCOMPARE(Describe(bank), sections);
    QCOMPARE(bank.overflow, overflow);
    CheckInvariants(bank);
}

void TestBankGrammar::workedExampleFile() {
    // The folder and the file name are joined as adjacent string literals, so QUILLON_TEST_DATA
    // has to expand to a literal.
    const CommentBank bank = ReadCommentBank(QUILLON_TEST_DATA "/worked_example.qbk");
    QVERIFY(bank.header.has_value());
    QCOMPARE(Bytes(*bank.header), QByteArray("Year 7 effort and behaviour"));
    // The closing separator opens a last section with an empty title and nothing in it.
    const Sections expected{
        {"Effort", "# tries hard in every lesson.", "~ homework is always on time."},
        {"Behaviour", "# is polite and helpful."},
        {""}};
    QCOMPARE(Describe(bank), expected);
    QVERIFY(!bank.overflow);
}

// Without its final separator line the file ends at the second section's comment, which is
// then not taken.
void TestBankGrammar::workedExampleWithoutLastLine() {
    QFile file(QUILLON_TEST_DATA "/worked_example.qbk");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Guards the cut below: the three bytes removed must be the quotation mark, CR and LF, or the
    // test would chop something else.
    QVERIFY(bytes.endsWith("\"\r\n"));
    // The chopped copy is gone once this line ends, so the bank has to own its texts rather than
    // point into the input.
    const CommentBank bank = Parse(bytes.chopped(3));
    const Sections expected{
        {"Effort", "# tries hard in every lesson.", "~ homework is always on time."},
        {"Behaviour"}};
    QCOMPARE(Describe(bank), expected);
}

// Rows give counts and a title length instead of the whole expected bank, and largeBanks() adds a
// check of the last comment.
void TestBankGrammar::largeBanks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("comments"); // in the first section
    QTest::addColumn<int>("titleLength");

    const int lines = 300000;
    for (const char* end : {"\r", "\n", "\r\n"}) {
        QByteArray bytes = "Title" + QByteArray(end);
        for (int i = 0; i < lines; ++i)
            bytes += "comment " + QByteArray::number(i) + end;
        bytes += "\"" + QByteArray(end);
        const QByteArray name = QByteArray("many lines, ") + (end[0] == '\n' ? "LF"
                                                              : end[1]       ? "CR LF"
                                                                             : "CR");
        // Two sections, because the closing separator opens an empty one after the long one; 5 is
        // the length of "Title".
        QTest::newRow(name.constData()) << bytes << 2 << lines << 5;
    }
    {
        // About 100 MB in 16 sections: the first 15 are read, the rest ignored.
        const int perSection = 420000;
        // One section comes to 6,188,898 bytes: 420,000 lines of "comment " with a number and LF,
        // plus the title and separator lines. Sixteen of them make about 99 MB.
        QByteArray section = "Title\n";
        for (int i = 0; i < perSection; ++i)
            section += "comment " + QByteArray::number(i) + "\n";
        section += "\"\n";
        QByteArray big;
        // Reserving the full size up front avoids copying the growing buffer again and again.
        big.reserve(section.size() * 16);
        for (int s = 0; s < 16; ++s)
            big += section;
        QTest::newRow("100 MB in 16 sections") << big << 15 << perSection << 5;
    }
    // With no line end anywhere, the whole input of 20,971,520 bytes is the title of the only
    // section.
    QTest::newRow("one 20 MB line") << QByteArray(20 << 20, 'x') << 1 << 0 << (20 << 20);
    // The NULs count as blanks, so trimming has to walk back over 4,194,303 of them to leave the
    // title "T".
    QByteArray nul(4 << 20, '\0');
    nul[0] = 'T';
    QTest::newRow("4 MB of NUL bytes") << nul << 1 << 0 << 1;
}

// Long files are read line by line without searching the rest of the file for every line.
void TestBankGrammar::largeBanks() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, sections);
    QFETCH(int, comments);
    QFETCH(int, titleLength);
    const CommentBank bank = Parse(bytes);
    // Checked before sections[0] is used below, which needs at least one section.
    QCOMPARE(bank.sections.size(), static_cast<std::size_t>(sections));
    QCOMPARE(bank.sections[0].comments.size(), static_cast<std::size_t>(comments));
    QCOMPARE(bank.sections[0].title.size(), static_cast<std::size_t>(titleLength));
    // back() must not be called on an empty list. With the count already right, the last number,
    // 299999 for 300000 lines, shows that the comments run to the expected end.
    if (comments > 0)
        QCOMPARE(bank.sections[0].comments.back(), "comment " + std::to_string(comments - 1));
}

// Names are relative to the temporary folder that readFailures() makes anew for each row.
void TestBankGrammar::readFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("missing file") << QString("missing.qbk")
                                  << QByteArray("No such file or directory");
    QTest::newRow("missing folder")
        << QString("no-folder/bank.qbk") << QByteArray("No such file or directory");
    // The path exists, so this cannot fail as missing; a directory has a description of its own.
    QTest::newRow("a directory") << QString("folder.qbk") << QByteArray("Not a regular file");
}

void TestBankGrammar::readFailures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, description);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Made for all rows, though only "a directory" reads it; it has to exist before the read.
    QVERIFY(QDir(dir.path()).mkdir("folder.qbk"));
    const std::string path = dir.filePath(name).toStdString();
    try {
        ReadCommentBank(path);
        // Reached only when nothing was thrown. An exception of another type is not caught here.
        QFAIL("no error raised");
    } catch (const IoError& e) {
        QCOMPARE(QByteArray(e.Description().c_str()), description);
        // The error has to carry the path exactly as it was passed in.
        QCOMPARE(e.Path(), path);
    }
}

void TestBankGrammar::utf16Banks_data() {
    QTest::addColumn<QString>("fixture"); // empty: the bytes are written to a file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("header"); // null: none
    QTest::addColumn<Sections>("sections");

    // The literal is split because "e" is a hex digit: in one piece, the escape \xA9 would swallow
    // it.
    const QByteArray header = "Ann\xC3\xA9"
                              "e 7 \xE2\x80\x93 effort";
    // The last four bytes of the first comment are one character beyond U+FFFF, which UTF-16
    // stores as a surrogate pair, so the fixtures also test that pairs are joined.
    const Sections sections{{"Effort", "# travaille tr\xC3\xA8s bien. \xF0\x9F\x98\x80",
                             "~ homework is always on time."},
                            {"Behaviour", "# is polite and helpful."},
                            {""}};
    QTest::newRow("little endian, CR LF")
        << QString("utf16le_bank.txt") << QByteArray() << header << sections;
    QTest::newRow("big endian, CR LF")
        << QString("utf16be_bank.txt") << QByteArray() << header << sections;
    QTest::newRow("odd trailing byte")
        << QString("utf16le_odd_byte.txt") << QByteArray() << header << sections;
    // T, then a high and a low surrogate each without its partner, then x.
    QTest::newRow("unpaired surrogates")
        << QString() << QByteArray("\xFF\xFET\0\r\0\n\0\0\xD8x\0\0\xDC\r\0\n\0\"\0", 20)
        << QByteArray() << Sections{{"T", "\xEF\xBF\xBDx\xEF\xBF\xBD"}, {""}};
    // Byte 26 ends the bank in UTF-16 as well. Without that rule "b" would be the title of the
    // last section instead of the empty one expected. The length is needed because of the NULs.
    QTest::newRow("big endian LF, ctrl-z ends it")
        << QString() << QByteArray("\xFE\xFF\0T\0\n\0a\0\n\0\"\0\n\0\x1A\0b\0\n", 20)
        << QByteArray() << Sections{{"T", "a"}, {""}};
    // With no text after the mark the bank reads like an empty file.
    QTest::newRow("the mark alone")
        << QString() << QByteArray("\xFF\xFE") << QByteArray() << Sections{{""}};
}

// A bank saved as UTF-16 reads as the same bank saved as UTF-8.
void TestBankGrammar::utf16Banks() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, header);
    QFETCH(Sections, sections);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = QString(QUILLON_TEST_DATA "/") + fixture;
    if (fixture.isEmpty()) {
        path = dir.filePath("bank.txt");
        // The file object lives only in this block. Leaving it flushes and closes the file, which
        // has to happen before ReadCommentBank() opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const CommentBank bank = ReadCommentBank(path.toStdString());
    // isNull() and not isEmpty(): a default QByteArray() stands for no header, while an empty
    // literal would stand for a header without text.
    QCOMPARE(bank.header.has_value(), !header.isNull());
    if (bank.header)
        QCOMPARE(Bytes(*bank.header), header);
    QCOMPARE(Describe(bank), sections);
    CheckInvariants(bank);
}

// No application object is created, so tests added here cannot rely on one, or on an event loop.
QTEST_APPLESS_MAIN(TestBankGrammar)
#include "test_bank_grammar.moc"

/*
 * Table-driven checks of how class lists come in from CSV bytes and how text goes back out. The
 * early tests take the steps singly: bytes to UTF-8 text, text to separator, text and separator to
 * records, and records written and read again. The import tests then hand whole files to
 * ImportClassList and look at the students, the columns chosen, the rows skipped, the names cut
 * and the error thrown. The last test covers the guard put before cell text that a spreadsheet
 * would read as a formula. The tests share no state, so they can run singly or in any order.
 */
#include "common/text.h"
#include "compose/report.h"
#include "workbook/class_list_import.h"
#include "workbook/csv.h"
#include "common/csv_cell.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"

using namespace quillon;

// Qt Test stores table values as QVariant, so the enum must be a declared metatype before
// addColumn and QFETCH can use it. The macro specialises a Qt template and has to stand at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(quillon::TextEncoding)

namespace {

// Copies by size, not up to the first zero byte, so the UTF-16 rows with their embedded zeros
// arrive whole.
std::string Str(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Records written as fields joined by "|" and records by "/", for short table rows.
QString Show(const std::vector<CsvRecord>& records) {
    // An empty record and a record with one empty field both come out as an empty string, and no
    // records at all do too. The text compares contents; where the number of records matters, a
    // test has to check size() as well.
    QStringList out;
    for (const CsvRecord& r : records) {
        QStringList fields;
        for (const std::string& f : r)
            fields << QString::fromStdString(f);
        out << fields.join('|');
    }
    return out.join('/');
}

// Students written as "Name:letter" joined by "/".
QString Show(const std::vector<ClassStudent>& students) {
    // A student with no known gender shows as the name and a bare colon, such as "Jones:", so the
    // expected strings need the colon even then.
    QStringList out;
    for (const ClassStudent& s : students)
        out << QString::fromStdString(s.name) + ":" +
                   QString::fromStdString(std::string(GenderLetterText(s.gender)));
    return out.join('/');
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once for each row, so the two names must stay
// in step.
class TestCsv : public QObject {
    Q_OBJECT
  private slots:
    void decodeText_data();
    void decodeText();
    void detectSeparator_data();
    void detectSeparator();
    void parseCsv_data();
    void parseCsv();
    void fieldsRoundTrip();
    void importClassList_data();
    void importClassList();
    void headingRead_data();
    void headingRead();
    void unusedNameColumn_data();
    void unusedNameColumn();
    void longNameCut_data();
    void longNameCut();
    void importWithoutNameColumn_data();
    void importWithoutNameColumn();
    void idHeadingRead_data();
    void idHeadingRead();
    void schoolExportRecords();
    void guardFormula_data();
    void guardFormula();
};

void TestCsv::decodeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("ASCII") << QByteArray("Name\r\nAmy") << QByteArray("Name\r\nAmy")
                           << TextEncoding::Utf8;
    // Two accented bytes and three for the euro sign form valid UTF-8, so they pass through
    // unchanged.
    QTest::newRow("UTF-8") << QByteArray("Ren\xC3\xA9\xE2\x82\xAC")
                           << QByteArray("Ren\xC3\xA9\xE2\x82\xAC") << TextEncoding::Utf8;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFZo\xC3\xAB")
                                    << QByteArray("Zo\xC3\xAB") << TextEncoding::Utf8WithBom;
    // The byte E9 followed by a space is not valid UTF-8, which makes the whole text Windows-1252.
    // There 80 is the euro sign, 93 and 94 are curly quotes and 9F is a capital Y with diaeresis.
    // 81 has no character assigned and comes out as U+0081 instead of being dropped.
    QTest::newRow("Windows-1252")
        << QByteArray("Ren\xE9 \x80 \x93q\x94 \x9F \x81")
        << QByteArray("Ren\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC5\xB8 \xC2\x81")
        << TextEncoding::Windows1252;
    // A UTF-8 mark at the start does not settle the matter: the lone EB at the end is invalid
    // UTF-8, so the text is read as Windows-1252. The mark itself must still go, or the first
    // heading of a file would begin with it.
    QTest::newRow("BOM then Windows-1252") << QByteArray("\xEF\xBB\xBFZo\xEB")
                                           << QByteArray("Zo\xC3\xAB") << TextEncoding::Windows1252;
    // The length is given because the zero bytes would otherwise end the literal. After the
    // two-byte mark come N, a and E9, then the surrogate pair D83D DE00, which must join into one
    // character, U+1F600, of four UTF-8 bytes.
    QTest::newRow("UTF-16 little-endian")
        << QByteArray("\xFF\xFEN\0a\0\xE9\0\x3D\xD8\x00\xDE", 12)
        << QByteArray("Na\xC3\xA9\xF0\x9F\x98\x80") << TextEncoding::Utf16;
    QTest::newRow("UTF-16 big-endian")
        << QByteArray("\xFE\xFF\0N\0a", 6) << QByteArray("Na") << TextEncoding::Utf16;
}

void TestCsv::decodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, utf8);
    QFETCH(TextEncoding, encoding);
    TextEncoding found = TextEncoding::Utf8;
    QCOMPARE(QByteArray::fromStdString(DecodeText(Str(bytes), &found)), utf8);
    QCOMPARE(found, encoding);
}

void TestCsv::detectSeparator_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");
    QTest::newRow("comma") << QByteArray("First name,Surname,Gender\nA,B,M") << ',';
    QTest::newRow("semicolon") << QByteArray("First name;Surname;Gender\nA,B;C;M") << ';';
    QTest::newRow("tab") << QByteArray("First name\tSurname\nA\tB") << '\t';
    // Counted blindly, this heading row has one comma and one semicolon, a tie. Leaving out what
    // stands between quotes gives none against one.
    QTest::newRow("quoted commas do not count")
        << QByteArray("\"Surname, first\";Gender\nA;M") << ';';
    // Over the whole text there are four commas and two semicolons; in the first record there are
    // none and one. Data rows may hold commas in plain text, so the heading row decides.
    QTest::newRow("only the first record counts") << QByteArray("Name;Gender\nA,B,C,D,E;M") << ';';
    // With no separator to count, the answer falls back to the comma.
    QTest::newRow("one column") << QByteArray("Name\nAmy") << ',';
}

void TestCsv::detectSeparator() {
    QFETCH(QByteArray, text);
    QFETCH(char, separator);
    QCOMPARE(DetectSeparator(Str(text)), separator);
}

void TestCsv::parseCsv_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("records");
    // The line break at the end closes the last record and does not start an empty third one.
    QTest::newRow("plain") << QByteArray("a,b,c\r\nd,e,f\r\n") << ',' << "a|b|c/d|e|f";
    QTest::newRow("no line break at the end") << QByteArray("a,b\nc,d") << ',' << "a|b/c|d";
    // LF, CR and CR LF may be mixed in one text. The closing CR LF counts as one break, otherwise
    // an empty record would follow "c".
    QTest::newRow("LF and CR line ends") << QByteArray("a\nb\rc\r\n") << ',' << "a/b/c";
    // Three separators make four fields, of which the first and the last two are empty.
    QTest::newRow("empty fields") << QByteArray(",a,,\n") << ',' << "|a||";
    QTest::newRow("blank line kept as an empty record") << QByteArray("a\n\nb\n") << ',' << "a//b";
    QTest::newRow("quoted separator")
        << QByteArray("\"Jones, Harry\",m\n") << ',' << "Jones, Harry|m";
    QTest::newRow("doubled quotes")
        << QByteArray("\"say \"\"hi\"\"\",x\n") << ',' << "say \"hi\"|x";
    // Inside quotes the CR LF belongs to the field and is kept byte for byte; outside them it ends
    // the record.
    QTest::newRow("line break inside quotes")
        << QByteArray("\"one\r\ntwo\",x\r\ny\r\n") << ',' << "one\r\ntwo|x/y";
    QTest::newRow("semicolon") << QByteArray("a;\"b;c\";d,e\n") << ';' << "a|b;c|d,e";
    QTest::newRow("tab") << QByteArray("a\t\"b\tc\"\td e\n") << '\t' << "a|b\tc|d e";
    // Blanks between the separator and an opening quote are dropped, and the quote still protects
    // the comma. In an unquoted field blanks are kept, as fieldsRoundTrip checks with " blanks ".
    QTest::newRow("blanks before a quote") << QByteArray("a,  \"b,c\"\n") << ',' << "a|b,c";
    // A quote opens a quoted field only at the field's start. After other text, as in 5\" for
    // inches, it is an ordinary character.
    QTest::newRow("quote inside a field is kept")
        << QByteArray("5\" tall,x\n") << ',' << "5\" tall|x";
    QTest::newRow("text after the closing quote kept")
        << QByteArray("\"ab\"cd,x\n") << ',' << "abcd|x";
    // An open quote runs to the end of the text and takes the line break with it. What was read is
    // returned as the last field, with no error.
    QTest::newRow("quote never closed") << QByteArray("a,\"b\nc") << ',' << "a|b\nc";
    // The text ends right after the closing quote, with no character left to signal a field, yet
    // the second, empty field must still be there.
    QTest::newRow("empty quoted field at the end") << QByteArray("a,\"\"") << ',' << "a|";
    QTest::newRow("nothing") << QByteArray() << ',' << "";
}

void TestCsv::parseCsv() {
    QFETCH(QByteArray, text);
    QFETCH(char, separator);
    QFETCH(QString, records);
    QCOMPARE(Show(ParseCsv(Str(text), separator)), records);
}

void TestCsv::fieldsRoundTrip() {
    // Every awkward field survives writing and reading with each separator.
    const CsvRecord record = {"",
                              "plain",
                              "a,b",
                              "a;b",
                              "a\tb",
                              "say \"hi\"",
                              "\"",
                              "one\r\ntwo",
                              "cr\ronly",
                              " blanks ",
                              "\xC3\xA9t\xC3\xA9"};
    // Three copies in a row show that records end where they should. Each copy holds a CR LF and a
    // lone CR inside fields; written without quotes, these would break it into three, and nine
    // records would come back instead of three.
    for (const char separator : {',', ';', '\t'}) {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += FormatCsvRecord(record, separator);
        QCOMPARE(DetectSeparator(text), separator == '\t' ? '\t' : separator);
        const auto records = ParseCsv(text, separator);
        QCOMPARE(records.size(), std::size_t(3));
        for (const CsvRecord& r : records)
            QVERIFY(r == record);
    }
    // The separator defaults to a comma. Quotes are added where a field needs them, so "e" stays
    // bare, a quote within a field is doubled, and the record ends with CR LF.
    QCOMPARE(QByteArray::fromStdString(FormatCsvRecord({"a,b", "c\"d", "e"})),
             QByteArray("\"a,b\",\"c\"\"d\",e\r\n"));
}

void TestCsv::importClassList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("students");
    // Column numbers count from 0, and -1 means that no column was taken for that purpose.
    QTest::addColumn<QString>("columns"); // first,preferred,surname,preferred surname,name,gender
    // Counts rows that hold something but give no name. Wholly blank rows are passed over without
    // being counted.
    QTest::addColumn<int>("skipped");

    QTest::newRow("first name and surname")
        << QByteArray("First name,Surname,Gender\r\nHarry,Jones,M\r\nMaria,Camila,F\r\n")
        << "Harry Jones:m/Maria Camila:f"
        << "0,-1,1,-1,-1,2" << 0;
    // Headings match whatever their case, with blanks around them trimmed and an underscore read
    // as a space. The Year column is no name or gender but still takes a number, which puts the
    // surname at 2.
    QTest::newRow("headings in other words and cases, semicolons")
        << QByteArray(" FORENAME ;Year;last_name;SEX\nHarry;7;Jones;male\nAmy;7;Lee;Female\n")
        << "Harry Jones:m/Amy Lee:f"
        << "0,-1,2,-1,-1,3" << 0;
    QTest::newRow("family name and given name, tabs")
        << QByteArray("Family Name\tGiven Name\nJones\tHarry\n") << "Harry Jones:"
        << "1,-1,0,-1,-1,-1" << 0;
    // The choice is made row by row: Henry has a preferred name and becomes Harry, while Maria's
    // is blank and her legal forename stands.
    QTest::newRow("preferred name wins when given")
        << QByteArray("Legal Forename,Preferred Name,Legal Surname,Gender\n"
                      "Henry,Harry,Jones,M\nMaria,,Camila,F\n")
        << "Harry Jones:m/Maria Camila:f"
        << "0,1,2,-1,-1,3" << 0;
    // A full name written surname first with a comma is turned round, so "Camila, Maria" becomes
    // "Maria Camila".
    QTest::newRow("one name column")
        << QByteArray("Name,Gender\nHarry Jones,m\n\"Camila, Maria\",f\nSam,X\n")
        << "Harry Jones:m/Maria Camila:f/Sam:x"
        << "-1,-1,-1,-1,0,1" << 0;
    // Once first name and surname columns are found, a Name column is not used and its number is
    // reported as -1, although the heading is there.
    QTest::newRow("name column passed over beside first and surname")
        << QByteArray("Name,First name,Surname\nJones H,Harry,Jones\n") << "Harry Jones:"
        << "1,-1,2,-1,-1,-1" << 0;
    QTest::newRow("surname alone") << QByteArray("Surname\nJones\n") << "Jones:"
                                   << "-1,-1,0,-1,-1,-1" << 0;
    // Letters and whole words are read in any case and with blanks around them. A word that is not
    // recognised, like "Boy" here, leaves the gender empty and keeps the student.
    QTest::newRow("gender variants")
        << QByteArray("Name,Gender\nA,M\nB,f\nC, male \nD,FEMALE\nE,x\nF,\nG,Boy\nH,Unknown\n")
        << "A:m/B:f/C:m/D:f/E:x/F:/G:/H:"
        << "-1,-1,-1,-1,0,1" << 0;
    // Blank rows before the headings are passed over, so the third line supplies them. Of the
    // later rows, ",,F" has a gender but no name and is the one counted; " , ," holds nothing but
    // blanks and is not.
    QTest::newRow("blank rows and rows without a name")
        << QByteArray("\r\n,,\r\nFirst name,Surname,Gender\r\n\r\nHarry,Jones,M\r\n,,F\r\n , ,\r\n"
                      "Amy,,F\r\n")
        << "Harry Jones:m/Amy:f"
        << "0,-1,1,-1,-1,2" << 1;
    // Fields missing at the end of a row count as empty, so Harry is imported without surname or
    // gender.
    QTest::newRow("short rows") << QByteArray("First name,Surname,Gender\nHarry\nAmy,Lee\n")
                                << "Harry:/Amy Lee:"
                                << "0,-1,1,-1,-1,2" << 0;
    // A name must fit on one line of the class list, so the break inside the quotes becomes a
    // blank.
    QTest::newRow("line break inside a quoted name")
        << QByteArray("Name\n\"Harry\nJones\"\n") << "Harry Jones:"
        << "-1,-1,-1,-1,0,-1" << 0;
    QTest::newRow("Windows-1252") << QByteArray("First name,Surname\nRen\xE9,M\xFCller\n")
                                  << QString("Ren\u00E9 M\u00FCller:") << "0,-1,1,-1,-1,-1" << 0;
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBF\"First Name\",\"Surname\"\r\n\"Zo\xC3\xAB\",\"Lee\"\r\n")
        << QString("Zo\u00EB Lee:") << "0,-1,1,-1,-1,-1" << 0;
    // First name and surname fall back separately: Harry Jones takes the preferred first name with
    // the legal surname, Maria Smith the legal first name with the preferred surname.
    QTest::newRow("legal and preferred first names and surnames")
        << QByteArray("Legal first name,Legal last name,Preferred first name,Preferred last name,"
                      "Gender\nHenry,Jones,Harry,,M\nMaria,Camila,,Smith,F\nAmy,,,,F\n")
        << "Harry Jones:m/Maria Smith:f/Amy:f"
        << "0,2,1,3,-1,4" << 0;
    QTest::newRow("preferred surname the only surname")
        << QByteArray("Legal First Name,Preferred Last Name\nAmy,Lee\n") << "Amy Lee:"
        << "0,-1,-1,1,-1,-1" << 0;
    QTest::newRow("school export with a preferred forename")
        << QByteArray("Adno,Surname,Forename,Preferred forename,Gender,Reg group\n"
                      "004212,Okafor,Benjamin,Ben,M,8C\n004213,Nguyen,Chloe,,F,8C\n")
        << "Ben Okafor:m/Chloe Nguyen:f"
        << "2,3,1,-1,-1,4" << 0;
}

void TestCsv::headingRead_data() {
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("column"); // what the import takes a column so headed for
    // The heading doubles as the row's name in the test output, and the headings are grouped by
    // the column they should be read as.
    const auto rows = [](const char* column, std::initializer_list<const char*> headings) {
        for (const char* heading : headings)
            QTest::newRow(heading) << QString(heading) << QString(column);
    };
    // Word order matters here: "Birth surname" is taken as the surname, while "Surname at birth"
    // stands among the headings that are not.
    rows("surname",
         {"Surname", "Legal last name", "Legal Surname", "LEGAL_FAMILY_NAME", "Last Name (Legal)",
          "Student Last Name", "Pupil surname", "Child's family name", "Official surname",
          "Surnames", "Last", "Family", "lname", "Birth surname"});
    rows("preferred surname",
         {"Preferred last name", "Surname (preferred)", "Preferred Family Name", "Chosen surname",
          "Student preferred "
          "last name"});
    rows("first name",
         {"First name", "Legal first name", "Legal given names", "First Name (Legal)",
          "Student First Name", "Forenames", "fname", "Christian name", "First", "Given"});
    rows("preferred name",
         {"Preferred first name", "Preferred given name", "Preferred forename", "Known as",
          "Known name", "Nickname", "Preferred name", "Chosen first name", "Pupil preferred name"});
    rows("name",
         {"Name", "Full name", "Student name", "Pupil Name", "Legal name", "Student full name"});
    // Words such as "Student" or "Legal" qualify a heading but do not make one alone, and a
    // further word such as "updated", "member" or "2" stops a name heading from counting.
    rows("none",
         {"Student", "Preferred", "Legal", "Student ID", "Date of birth", "Surname at birth",
          "Year group", "Last updated", "Family member", "School name", "Last name 2"});
}

void TestCsv::headingRead() {
    QFETCH(QString, heading);
    QFETCH(QString, column);
    // The heading under test is column 0, quoted so that it stays one field, and Sex is column 1.
    // Any name must therefore come from column 0.
    const std::string bytes = "\"" + heading.toStdString() + "\",Sex\nAmy,F\n";
    try {
        const ImportColumns c = ImportClassList(bytes).columns;
        QCOMPARE(c.gender, 1);
        const QString read = c.surname == 0            ? "surname"
                             : c.preferredSurname == 0 ? "preferred surname"
                             : c.firstName == 0        ? "first name"
                             : c.preferredName == 0    ? "preferred name"
                             : c.name == 0             ? "name"
                                                       : "none";
        QCOMPARE(read, column);
    } catch (const ImportError&) {
        // If the heading is not read as a name, the Sex column leaves the import nothing to take
        // names from and it throws. That is the expected outcome for the "none" rows and a failure
        // for the others.
        QCOMPARE(QString("none"), column);
    }
}

// The column of the school's ID, by its heading; other columns are kept as fields.
void TestCsv::idHeadingRead_data() {
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("isId");
    for (const char* heading :
         {"UPN", "Admission number", "Admission No", "Adno", "Adm. No.", "Student ID", "Pupil ID",
          "ID", "Reg", "Reg No", "Registration number", "Student number", "Pupil no", "MIS ID",
          "learner_id", "STUDENT_ID", "Ref"})
        QTest::newRow(heading) << QString(heading) << true;
    // Near misses: "Reg" is an ID but "Reg group" is a class, and "No" or "Number" needs a word
    // before it, as in "Student number". "Identity" shows that the letters "id" at the start are
    // not enough.
    for (const char* heading : {"Reg group", "Tutor group", "No", "Number", "Year", "Target",
                                "Date of birth", "Identity", "Student"})
        QTest::newRow(heading) << QString(heading) << false;
}

void TestCsv::idHeadingRead() {
    QFETCH(QString, heading);
    QFETCH(bool, isId);
    // The leading zeros show that the ID is kept as text; read as a number, 0042 would come back
    // as 42.
    const std::string bytes = "Name,\"" + heading.toStdString() + "\"\nAmy Lee,0042\n";
    const ClassListImport imported = ImportClassList(bytes);
    QCOMPARE(imported.columns.id, isId ? 1 : -1);
    QCOMPARE(imported.students.size(), std::size_t(1));
    const StudentRecord& record = imported.students[0].record;
    QCOMPARE(record.schoolId, std::string(isId ? "0042" : ""));
    // What is not the ID is kept under its heading.
    const StudentFields fields =
        isId ? StudentFields() : StudentFields{{heading.toStdString(), "0042"}};
    QCOMPARE(record.fields, fields);
}

// A school system's export: each student's forename, surname, preferred name, ID and the other
// columns in order.
void TestCsv::schoolExportRecords() {
    QFile file(QStringLiteral(QUILLON_TEST_DATA "/class_8c_export.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const ClassListImport imported = ImportClassList(Str(bytes));
    QCOMPARE(imported.columns.id, 0);
    QCOMPARE(imported.students.size(), std::size_t(10));
    const ClassStudent& amelia = imported.students[0];
    QCOMPARE(amelia.name, std::string("Amelia Hart"));
    const StudentRecord expectedAmelia{"Amelia",
                                       "Hart",
                                       "",
                                       "004211",
                                       {{"Reg group", "8C"}, {"Attainment", "7"}, {"Target", "8"}}};
    QCOMPARE(amelia.record, expectedAmelia);
    // The name shown is built from the preferred forename, while the record keeps both "Benjamin"
    // and "Ben", so the legal forename is not lost.
    const ClassStudent& ben = imported.students[1];
    QCOMPARE(ben.name, std::string("Ben Okafor"));
    QCOMPARE(ben.gender, GenderLetter::Male);
    QCOMPARE(ben.record.forename, std::string("Benjamin"));
    QCOMPARE(ben.record.preferred, std::string("Ben"));
    QCOMPARE(ben.record.surname, std::string("Okafor"));
    QCOMPARE(ben.record.schoolId, std::string("004212"));
    QCOMPARE(imported.students[3].record.preferred, std::string("Dan"));
}

void TestCsv::unusedNameColumn_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The number of a column whose heading resembles a surname but which was not taken, or -1. The
    // next column does the same for first names.
    QTest::addColumn<int>("unusedSurname");
    QTest::addColumn<int>("unusedFirstName");
    QTest::newRow("surname at birth beside first names")
        << QByteArray("Id,First name,Surname at birth\n1,Amy,Lee\n") << 2 << -1;
    // Neither numbered heading is taken as the surname, and the first of the two, column 0, is the
    // one reported.
    QTest::newRow("a numbered last name")
        << QByteArray("Last name 2,Forename,Last name 3\nLee,Amy,Li\n") << 0 << -1;
    QTest::newRow("first name passed over beside a surname")
        << QByteArray("Surname,Firstname_1\nLee,Amy\n") << -1 << 1;
    QTest::newRow("first names only, nothing like a surname")
        << QByteArray("Forename,Tutor\nAmy,7A\n") << -1 << -1;
    // Legal Last Name supplies the surname, so nothing is missing and the similar column beside it
    // is not reported.
    QTest::newRow("both taken") << QByteArray("Surname at birth,Legal Last Name,Forename\nx,y,z\n")
                                << -1 << -1;
    // A full name column already covers the surname, so here too there is nothing to report.
    QTest::newRow("one name column")
        << QByteArray("Name,Surname at birth\nAmy Lee,Lee\n") << -1 << -1;
}

void TestCsv::unusedNameColumn() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, unusedSurname);
    QFETCH(int, unusedFirstName);
    const ClassListImport result = ImportClassList(Str(bytes));
    QCOMPARE(result.unusedSurname, unusedSurname);
    QCOMPARE(result.unusedFirstName, unusedFirstName);
}

void TestCsv::importClassList() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, students);
    QFETCH(QString, columns);
    QFETCH(int, skipped);
    const ClassListImport result = ImportClassList(Str(bytes));
    QCOMPARE(Show(result.students), students);
    const ImportColumns& c = result.columns;
    QCOMPARE(QString("%1,%2,%3,%4,%5,%6")
                 .arg(c.firstName)
                 .arg(c.preferredName)
                 .arg(c.surname)
                 .arg(c.preferredSurname)
                 .arg(c.name)
                 .arg(c.gender),
             columns);
    QCOMPARE(result.skippedRows, skipped);
    QVERIFY(!result.header.empty());
}

void TestCsv::longNameCut_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cut");
    // With 99 letters in front, the limit of 100 characters falls on whichever character a row
    // puts next.
    const QByteArray a99(99, 'a');
    QTest::newRow("100 characters kept") << "Name\n" + a99 + "b\n" << QString(a99 + "b") << 0;
    QTest::newRow("101 characters cut") << "Name\n" + a99 + "bc\nSam\n" << QString(a99 + "b") << 1;
    // The limit counts characters, not bytes: the accented letter is the 100th and is kept with
    // both its bytes, giving 101 bytes, and the euro sign after it goes.
    QTest::newRow("cut after whole characters") << "Name\n" + a99 + "\xC3\xA9\xE2\x82\xAC\n"
                                                << QString(a99 + "\u00E9") << 1;
    // Cutting at 100 would leave the blank as the last character, so it is dropped too and 99
    // remain.
    QTest::newRow("blank at the cut dropped") << "Name\n" + a99 + " b\n" << QString(a99) << 1;
    // The limit applies to the joined name: 60 letters, a blank and 60 letters make 121, so 39
    // letters of the surname are left.
    QTest::newRow("first name and surname together")
        << "First name,Surname\n" + QByteArray(60, 'f') + "," + QByteArray(60, 's') + "\n"
        << QString(QByteArray(60, 'f') + " " + QByteArray(39, 's')) << 1;
    QTest::newRow("fifteen megabytes") << "Name\n" + QByteArray(15 << 20, 'x') + "\n"
                                       << QString(QByteArray(100, 'x')) << 1;
}

void TestCsv::longNameCut() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(int, cut);
    const ClassListImport result = ImportClassList(Str(bytes));
    QVERIFY(!result.students.empty());
    QCOMPARE(QString::fromStdString(result.students.front().name), name);
    QCOMPARE(result.cutNames, cut);
    for (const ClassStudent& s : result.students)
        QVERIFY(Utf8Length(s.name) <= kLongestImportedName);
}

void TestCsv::importWithoutNameColumn_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no name heading") << QByteArray("Pupil,Sex\nHarry Jones,M\n");
    // The first row that is not blank is read as headings whatever it holds, so a list that starts
    // straight with a pupil has no name column.
    QTest::newRow("headings missing") << QByteArray("Harry,Jones,M\nAmy,Lee,F\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n;;\r\n");
}

void TestCsv::importWithoutNameColumn() {
    QFETCH(QByteArray, bytes);
    try {
        ImportClassList(Str(bytes));
        // Reached if no exception came; without it a file wrongly accepted would pass the test.
        QFAIL("imported without a name column");
    } catch (const ImportError& e) {
        // The whole message is compared, so a change to its wording has to be made here too.
        QCOMPARE(QString(e.what()), QString("No name column found: the first row needs a "
                                            "\"First name\" or \"Surname\" heading, or a \"Name\" "
                                            "heading."));
    }
}

void TestCsv::guardFormula_data() {
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("guarded");
    QTest::newRow("equals") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("'=HYPERLINK(\"x\")");
    QTest::newRow("plus") << QByteArray("+1") << QByteArray("'+1");
    // Ordinary text that starts with a minus is guarded as well, since a spreadsheet looks at the
    // first character and not at the meaning.
    QTest::newRow("minus") << QByteArray("- tries hard") << QByteArray("'- tries hard");
    QTest::newRow("at") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << QByteArray("\t=1") << QByteArray("'\t=1");
    QTest::newRow("carriage return") << QByteArray("\r=1") << QByteArray("'\r=1");
    // The same characters further along do not start a formula, so the text stays as it is.
    QTest::newRow("later in the text") << QByteArray("a=b+c") << QByteArray("a=b+c");
    QTest::newRow("plain") << QByteArray("Harry") << QByteArray("Harry");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestCsv::guardFormula() {
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, guarded);
    QCOMPARE(QByteArray::fromStdString(GuardFormula(Str(cell))), guarded);
}

// Nothing here needs an application object or an event loop, so the main function is the one that
// creates none.
QTEST_APPLESS_MAIN(TestCsv)
#include "test_csv.moc"

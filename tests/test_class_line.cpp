/*
 * Feeds byte strings to the class line reader and the name tidier and compares what comes back
 * field by field. Each data function fills the table for the slot whose name it extends, and Qt
 * Test runs that slot once per row. Names stay QByteArray throughout, so control bytes and UTF-8
 * sequences are compared byte for byte, with no text decoding between. Genders travel as int, a
 * type Qt's test tables already know and can print on a mismatch.
 */
#include "classlist/class_line.h"

#include <QTest>

using namespace quillon;

namespace {

// The view borrows the bytes, so b must outlive it; the slots pass fetched locals that do. The
// length is given explicitly, so an empty array becomes a view of length zero.
std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

const int kNone = static_cast<int>(Gender::None);
const int kMale = static_cast<int>(Gender::Male);
const int kFemale = static_cast<int>(Gender::Female);
const int kThey = static_cast<int>(Gender::They);

} // namespace

class TestClassLine : public QObject {
    Q_OBJECT
  private slots:
    void readClassLine_data();
    void readClassLine();
    void readClassLineOfferingThey_data();
    void readClassLineOfferingThey();
    void tidyName_data();
    void tidyName();
};

void TestClassLine::readClassLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("student");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("gender");

    QTest::newRow("start text example female")
        << QByteArray("Maria Camila, f") << true << QByteArray("Maria Camila") << kFemale;
    QTest::newRow("start text example male")
        << QByteArray("John, m") << true << QByteArray("John") << kMale;
    QTest::newRow("only the first letter raised")
        << QByteArray("maria camila, f") << true << QByteArray("Maria camila") << kFemale;
    QTest::newRow("blanks around both parts")
        << QByteArray("  John ,  M  ") << true << QByteArray("John") << kMale;
    // The hex escape ends at the comma, which is no hex digit, so the name part is a tab, John and
    // the byte 0x01. Both ends are trimmed of control bytes, as is the \r after the gender.
    QTest::newRow("tabs and controls trimmed")
        << QByteArray("\tJohn\x01,\tm\t\r") << true << QByteArray("John") << kMale;
    QTest::newRow("no comma") << QByteArray("John") << true << QByteArray("John") << kNone;
    // Raising the first letter goes with the comma: "maria camila, f" is raised, while a line
    // without a comma is trimmed and otherwise kept as typed.
    QTest::newRow("no comma, not raised")
        << QByteArray("john") << true << QByteArray("john") << kNone;
    QTest::newRow("no comma, trimmed")
        << QByteArray("  john smith \t") << true << QByteArray("john smith") << kNone;
    QTest::newRow("instruction line")
        << QByteArray("Put name and gender ") << true << QByteArray("Put name and gender") << kNone;
    QTest::newRow("nothing after the comma")
        << QByteArray("John,") << true << QByteArray("John") << kNone;
    // A line that is not blank still counts as a student, even when its name comes out empty.
    QTest::newRow("no name") << QByteArray(", f") << true << QByteArray() << kFemale;
    QTest::newRow("comma alone") << QByteArray(",") << true << QByteArray() << kNone;
    QTest::newRow("whole word") << QByteArray("John, female") << true << QByteArray("John")
                                << kNone;
    // The name ends at the first comma. The rest, "John, m", is taken whole as the gender part and
    // is no single letter, so it gives None.
    QTest::newRow("further commas")
        << QByteArray("Smith, John, m") << true << QByteArray("Smith") << kNone;
    QTest::newRow("other letter") << QByteArray("John, x") << true << QByteArray("John") << kNone;
    QTest::newRow("capital F") << QByteArray("amy,F") << true << QByteArray("Amy") << kFemale;
    QTest::newRow("later words keep case")
        << QByteArray("van der berg, m") << true << QByteArray("Van der berg") << kMale;
    // These two bytes are one accented letter in UTF-8. Raising leaves bytes outside ASCII alone,
    // so the sequence is not broken.
    QTest::newRow("accented first letter")
        << QByteArray("\xC3\xA9mile, m") << true << QByteArray("\xC3\xA9mile") << kMale;
    // Lines with nothing but blanks give no student, so the name and gender columns of these rows
    // are not compared.
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << kNone;
    QTest::newRow("blanks only") << QByteArray(" \t ") << false << QByteArray() << kNone;
    QTest::newRow("single blank") << QByteArray(" ") << false << QByteArray() << kNone;
}

void TestClassLine::readClassLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, student);
    QFETCH(QByteArray, name);
    QFETCH(int, gender);
    // With the second argument left out, they/them is not offered: the "John, x" row expects None.
    const std::optional<Student> got = ReadClassLine(View(line));
    QCOMPARE(got.has_value(), student);
    if (got) {
        QCOMPARE(QByteArray::fromStdString(got->name), name);
        QCOMPARE(static_cast<int>(got->gender), gender);
    }
}

void TestClassLine::readClassLineOfferingThey_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("offered"); // the gender read while they/them is offered
    QTest::addColumn<int>("notOffered");

    QTest::newRow("x") << QByteArray("Sam Lee, x") << kThey << kNone;
    QTest::newRow("capital X, blanks") << QByteArray("  sam , X \t") << kThey << kNone;
    QTest::newRow("f and m as ever") << QByteArray("Amy, f") << kFemale << kFemale;
    QTest::newRow("m as ever") << QByteArray("John, M") << kMale << kMale;
    QTest::newRow("two letters") << QByteArray("Sam, xx") << kNone << kNone;
    QTest::newRow("a word") << QByteArray("Sam, they") << kNone << kNone;
    QTest::newRow("no comma") << QByteArray("Sam x") << kNone << kNone;
    QTest::newRow("only the first comma's part") << QByteArray("Lee, Sam, x") << kNone << kNone;
}

void TestClassLine::readClassLineOfferingThey() {
    QFETCH(QByteArray, line);
    QFETCH(int, offered);
    QFETCH(int, notOffered);
    const std::optional<Student> with = ReadClassLine(View(line), true);
    const std::optional<Student> without = ReadClassLine(View(line), false);
    // On failure QVERIFY returns from the slot, so the dereferences below never meet an empty
    // optional.
    QVERIFY(with && without);
    QCOMPARE(static_cast<int>(with->gender), offered);
    QCOMPARE(static_cast<int>(without->gender), notOffered);
    QCOMPARE(with->name, without->name); // the name is read the same either way
}

void TestClassLine::tidyName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("tidied");
    QTest::newRow("blanks around") << QByteArray("  maria camila  ") << QByteArray("Maria camila");
    QTest::newRow("tabs around") << QByteArray("\tsam\t") << QByteArray("Sam");
    QTest::newRow("already tidy") << QByteArray("Sam") << QByteArray("Sam");
    // Raising looks at the first character alone and does not search on for a letter, so the s
    // after the apostrophe stays small.
    QTest::newRow("not a letter first") << QByteArray("'sam") << QByteArray("'sam");
    QTest::newRow("accented first") << QByteArray("\xC3\xA9mile") << QByteArray("\xC3\xA9mile");
    // A name made up of blanks comes back unchanged instead of being trimmed to nothing.
    QTest::newRow("blanks only kept") << QByteArray("   ") << QByteArray("   ");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestClassLine::tidyName() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, tidied);
    QCOMPARE(QByteArray::fromStdString(TidyName(View(name))), tidied);
}

QTEST_APPLESS_MAIN(TestClassLine)
#include "test_class_line.moc"

/*
 * Runs one table of rows through both expansion functions. A row holds a comment, a name, a
 * gender, a word list, an extra-space text, the report so far and the exact text to be added. For
 * each row the test builds a word table, calls the function that takes the whole report, then the
 * one that takes just its emptiness and last byte, and expects the same bytes from both. A change
 * to the joining, replacing or capital rules must therefore hold for the two functions alike.
 */
#include "compose/expand.h"

#include <QTest>

using namespace quillon;

namespace {

// Borrows the bytes without copying, so the array must outlive the view and stay unchanged. The
// size is passed along, so a NUL byte does not end the text.
std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// Ten words in table order; an empty list means the words as first supplied.
ShortcutTable Words(const QByteArrayList& words) {
    // Starting from the defaults lets a short list replace just the leading words: {"^s"} changes
    // word 0 and leaves the rest.
    ShortcutTable table = ShortcutTable::Defaults();
    // The index is not checked here, so a row may not give more words than the table holds.
    for (int i = 0; i < words.size(); ++i)
        table.words[static_cast<std::size_t>(i)] = words[i].toStdString();
    return table;
}

// One space stands for off and two for on; rows below show that three spaces or an empty text also
// count as off.
const QByteArray kOff(" ");
const QByteArray kOn("  ");
// The gender travels as an int, a type Qt's test data knows without registration, and is cast back
// in expand().
const int kNone = static_cast<int>(Gender::None);
const int kMale = static_cast<int>(Gender::Male);
const int kFemale = static_cast<int>(Gender::Female);

} // namespace

class TestExpand : public QObject {
    Q_OBJECT
  private slots:
    void expand_data();
    void expand();
};

// Qt Test pairs this with expand() by the _data suffix and runs expand() once for each row.
void TestExpand::expand_data() {
    // Values in a row must follow this column order and have exactly these types. A bare literal
    // would be stored as a QString, hence the QByteArray around each text.
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QByteArrayList>("words");
    QTest::addColumn<QByteArray>("extraSpace");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("result");

    const QByteArrayList first;
    // The two spaces at the end must vanish from the result, while the single space between the
    // sentences stays single even with extra space on.
    const QByteArray amy("# is a pleasure to teach. ~ homework is always neat.  ");

    // The worked examples.
    QTest::newRow("male, empty report")
        << QByteArray("^ has worked hard and ~ effort shows.") << QByteArray("Sam") << kMale
        << first << kOff << QByteArray() << QByteArray("He has worked hard and his effort shows.");
    QTest::newRow("female after a full stop")
        << amy << QByteArray("Amy") << kFemale << first << kOff << QByteArray("Good.")
        << QByteArray(" Amy is a pleasure to teach. Her homework is always neat.");
    QTest::newRow("female after a full stop, extra space")
        << amy << QByteArray("Amy") << kFemale << first << kOn << QByteArray("Good.")
        << QByteArray("  Amy is a pleasure to teach. Her homework is always neat.");
    // Only a full stop earns the second space and the capital; after a comma the joint is one
    // space and "his" stays small.
    QTest::newRow("after a comma, extra space")
        << QByteArray("~ reading has improved.") << QByteArray("Sam") << kMale << first << kOn
        << QByteArray("Yes,") << QByteArray(" his reading has improved.");
    // A line break needs no joint at all, yet still starts a sentence.
    QTest::newRow("after a line break")
        << QByteArray("^ should read more.") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray("Good.\r\n") << QByteArray("He should read more.");
    // The stop in 7.5 is followed by a digit, so it raises nothing, and "*self" shows that a
    // shortcut is replaced inside a word too.
    QTest::newRow("full stops in a number and a sentence")
        << QByteArray("# scored 7.5 in the test. well done, *self included.") << QByteArray("Sam")
        << kMale << first << kOff << QByteArray()
        << QByteArray("Sam scored 7.5 in the test. Well done, himself included.");
    // The words come in male and female pairs, so a female pupil takes the odd indexes: "<" gives
    // word 7, "daughter", and ">" gives word 9, "girl".
    QTest::newRow("user words") << QByteArray("< of #, a fine >.") << QByteArray("Sam") << kFemale
                                << QByteArrayList{"his", "her", "he",       "she", "him",
                                                  "her", "son", "daughter", "boy", "girl"}
                                << kOff << QByteArray()
                                << QByteArray("Daughter of Sam, a fine girl.");
    // "~" is replaced before "^", so the inserted "^s" is expanded in its turn to "hes" and then
    // raised.
    QTest::newRow("word holding a later shortcut")
        << QByteArray("~ turn.") << QByteArray("Sam") << kMale << QByteArrayList{"^s"} << kOff
        << QByteArray() << QByteArray("Hes turn.");
    // Without a gender the comment adds nothing, but a report that is not empty still gets one
    // space.
    QTest::newRow("no gender, report not empty")
        << QByteArray("# works hard.") << QByteArray("Sam") << kNone << first << kOff
        << QByteArray("Good.") << QByteArray(" ");
    QTest::newRow("no gender, empty report")
        << QByteArray("# works hard.") << QByteArray("Sam") << kNone << first << kOff
        << QByteArray() << QByteArray();
    // The capital goes to the very first character alone; here that is a space, so "she" stays
    // small.
    QTest::newRow("leading spaces kept")
        << QByteArray("   ^ tries hard.") << QByteArray("Sam") << kFemale << first << kOff
        << QByteArray() << QByteArray("   she tries hard.");

    // The joint with the report text.
    QTest::newRow("after a line feed alone")
        << QByteArray("well done.") << QByteArray("Sam") << kMale << first << kOn
        << QByteArray("Good.\n") << QByteArray("Well done.");
    // A line feed ends a line, a carriage return by itself does not: it is treated like other
    // text.
    QTest::newRow("after a lone carriage return")
        << QByteArray("well done.") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray("Good.\r") << QByteArray(" well done.");
    QTest::newRow("after other text")
        << QByteArray("well done.") << QByteArray("Sam") << kMale << first << kOn
        << QByteArray("Good") << QByteArray(" well done.");
    // Only the last byte counts, so the space hides the full stop before it: one more space is
    // added and no capital.
    QTest::newRow("after a space")
        << QByteArray("well done.") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray("Good. ") << QByteArray(" well done.");
    // An empty expansion gives one space even here, where a real comment would get no joint.
    QTest::newRow("no gender after a line break")
        << QByteArray("# works hard.") << QByteArray("Sam") << kNone << first << kOn
        << QByteArray("Good.\r\n") << QByteArray(" ");
    QTest::newRow("no gender after a full stop, extra space")
        << QByteArray("# works hard.") << QByteArray("Sam") << kNone << first << kOn
        << QByteArray("Good.") << QByteArray(" ");
    QTest::newRow("blank comment after a line break")
        << QByteArray(" \t ") << QByteArray("Sam") << kMale << first << kOn
        << QByteArray("Good.\r\n") << QByteArray(" ");
    QTest::newRow("empty comment, empty report") << QByteArray() << QByteArray("Sam") << kFemale
                                                 << first << kOff << QByteArray() << QByteArray();
    // The comment becomes blank only once "~" is replaced by nothing, so blankness must be judged
    // after replacing. The result is one space although extra space is on.
    QTest::newRow("empty shortcut word leaves blanks only")
        << QByteArray("~ ") << QByteArray("Sam") << kMale << QByteArrayList{""} << kOn
        << QByteArray("Good.") << QByteArray(" ");
    QTest::newRow("three spaces are not extra space on")
        << QByteArray("well done.") << QByteArray("Sam") << kMale << first << QByteArray("   ")
        << QByteArray("Good.") << QByteArray(" Well done.");
    QTest::newRow("empty extra space text is off")
        << QByteArray("well done.") << QByteArray("Sam") << kMale << first << QByteArray()
        << QByteArray("Good.") << QByteArray(" Well done.");

    // Trimming and capitals.
    QTest::newRow("trailing blanks and controls removed")
        << QByteArray("good work. \t\x01\r") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray() << QByteArray("Good work.");
    // The "e" follows "x" and stays small, but "g" comes straight after a stop and is raised, as
    // is "the" after the space.
    QTest::newRow("abbreviation") << QByteArray("e.g. the rest") << QByteArray("Sam") << kMale
                                  << first << kOff << QByteArray("x")
                                  << QByteArray(" e.G. The rest");
    QTest::newRow("several spaces after a full stop")
        << QByteArray("done.    next") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray() << QByteArray("Done.    Next");
    QTest::newRow("tab after a full stop")
        << QByteArray("done.\tnext") << QByteArray("Sam") << kMale << first << kOff << QByteArray()
        << QByteArray("Done.\tnext");
    QTest::newRow("full stops in a row")
        << QByteArray("wait... then go") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray(",") << QByteArray(" wait... Then go");
    // The quotation mark uses up the pending capital, so "yes" stays small.
    QTest::newRow("full stop then quotation mark")
        << QByteArray("said. \"yes\"") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray() << QByteArray("Said. \"yes\"");
    // Only ASCII letters are raised; the bytes of a UTF-8 letter pass through unchanged, and the
    // "t" after them is not raised either.
    QTest::newRow("accented letter not raised")
        << QByteArray("\xC3\xA9tude. \xC3\xA9tude") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray() << QByteArray("\xC3\xA9tude. \xC3\xA9tude");
    QTest::newRow("capitals never lowered")
        << QByteArray("GOOD. wORK") << QByteArray("Sam") << kMale << first << kOff << QByteArray()
        << QByteArray("GOOD. WORK");
    // Capitals are set after the name is put in, so a name typed small is raised as well.
    QTest::newRow("name raised after a full stop")
        << QByteArray("well done. # tried.") << QByteArray("sam") << kMale << first << kOff
        << QByteArray() << QByteArray("Well done. Sam tried.");
    QTest::newRow("name raised at the start")
        << QByteArray("# tried.") << QByteArray("sam") << kMale << first << kOff << QByteArray()
        << QByteArray("Sam tried.");

    // Replacing.
    QTest::newRow("every shortcut, male")
        << QByteArray("~ ^ * < > #") << QByteArray("Sam") << kMale << first << kOff
        << QByteArray("x") << QByteArray(" his he him < > Sam");
    QTest::newRow("every shortcut, female")
        << QByteArray("~^*<>#") << QByteArray("Amy") << kFemale << first << kOff << QByteArray("x")
        << QByteArray(" hersheher<>Amy");
    // Each shortcut gets one pass. "^" inserts "~^" when the pass for "~" is over, and its own
    // pass does not look at inserted text, so both signs remain.
    QTest::newRow("word holding an earlier or the same shortcut")
        << QByteArray("^ *") << QByteArray("Sam") << kMale
        << QByteArrayList{"his", "her", "~^", "she", "*x", "her"} << kOff << QByteArray("x")
        << QByteArray(" ~^ *x");
    QTest::newRow("word holding the name shortcut")
        << QByteArray("~ book") << QByteArray("Sam") << kMale << QByteArrayList{"#'s"} << kOff
        << QByteArray() << QByteArray("Sam's book");
    // The name goes in last, so shortcut signs within it are kept as typed.
    QTest::newRow("name holding shortcuts")
        << QByteArray("# and ~") << QByteArray("~^*<>#") << kMale << first << kOff
        << QByteArray("x") << QByteArray(" ~^*<># and his");
    QTest::newRow("empty name") << QByteArray("# tried.") << QByteArray() << kMale << first << kOff
                                << QByteArray() << QByteArray(" tried.");
    // Four words are replaced here; "HER " loses its space because trimming comes after replacing,
    // but its letters are not changed.
    QTest::newRow("words kept as stored") << QByteArray("^ ~") << QByteArray("Sam") << kFemale
                                          << QByteArrayList{"his", "HER ", "he", "sHe"} << kOff
                                          << QByteArray("x") << QByteArray(" sHe HER");
    QTest::newRow("word with trailing blank at the end")
        << QByteArray("with ~") << QByteArray("Sam") << kMale << QByteArrayList{"his  "} << kOff
        << QByteArray("x") << QByteArray(" with his");
}

void TestExpand::expand() {
    QFETCH(QByteArray, comment);
    QFETCH(QByteArray, name);
    QFETCH(int, gender);
    QFETCH(QByteArrayList, words);
    QFETCH(QByteArray, extraSpace);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, result);

    const ShortcutTable table = Words(words);
    // The views point into the fetched arrays, which live to the end of the function and so cover
    // both calls.
    const std::string got = ExpandShortcuts(View(comment), View(name), static_cast<Gender>(gender),
                                            table, View(extraSpace), View(report));
    QCOMPARE(QByteArray::fromStdString(got), result);

    // The window passes only the report's emptiness and last byte.
    const std::string after = ExpandShortcutsAfter(
        View(comment), View(name), static_cast<Gender>(gender), table, View(extraSpace),
        report.isEmpty(), report.isEmpty() ? '\0' : report.back());
    // The same expected text is used again, so the last byte must be enough to decide the joint.
    // An empty report passes '\0', since back() needs at least one byte.
    QCOMPARE(QByteArray::fromStdString(after), result);
}

// No application object is created, as the test needs no event loop. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestExpand)
#include "test_expand.moc"

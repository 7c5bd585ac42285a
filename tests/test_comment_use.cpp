// Whether a comment line is in a report, what taking it out removes, and the class's counts.
#include "compose/comment_use.h"

#include <QTest>

using namespace quillon;

namespace {

// Builds the reader a case runs with, on the default shortcuts and a default TheyWords, so results
// such as "They work hard." depend on those defaults.
CommentReader Reader(const char* name, Gender gender) {
    return {name, gender, ShortcutTable::Defaults(), TheyWords{}};
}

// Genders travel through the data table as plain ints, so this file needs no metatype for Gender;
// inReport() casts them back.
const int kMale = static_cast<int>(Gender::Male);
const int kFemale = static_cast<int>(Gender::Female);
const int kThey = static_cast<int>(Gender::They);
const int kNone = static_cast<int>(Gender::None);

} // namespace

// Qt runs a test slot once per row of the _data slot of the same name, so a new case is normally
// just a new row. classCounts() has no table and holds its one class in the function.
class TestCommentUse : public QObject {
    Q_OBJECT
  private slots:
    void inReport_data();
    void inReport();
    void removal_data();
    void removal();
    void classCounts();
};

void TestCommentUse::inReport_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("found");

    QTest::newRow("alone, as added") << QByteArray("^ works hard.") << QByteArray("Sam") << kMale
                                     << QByteArray("He works hard.") << true;
    // This row and the next use the same comment: after a full stop it has to be found as "Her
    // work is neat.", after a comma as "her work is neat.". One set of forms must cover both.
    QTest::newRow("after a full stop")
        << QByteArray("~ work is neat.") << QByteArray("Amy") << kFemale
        << QByteArray("Amy tries. Her work is neat.") << true;
    QTest::newRow("after a comma, no capital")
        << QByteArray("~ work is neat.") << QByteArray("Amy") << kFemale
        << QByteArray("Amy tries, her work is neat.") << true;
    QTest::newRow("after a line break") << QByteArray("^ works hard.") << QByteArray("Sam") << kMale
                                        << QByteArray("Good.\nHe works hard.") << true;
    QTest::newRow("two spaces after a full stop")
        << QByteArray("^ works hard.") << QByteArray("Sam") << kMale
        << QByteArray("Good.  He works hard.") << true;
    QTest::newRow("a word of it changed") << QByteArray("^ works hard.") << QByteArray("Sam")
                                          << kMale << QByteArray("He works very hard.") << false;
    // The full stop belongs to the comment, so "He works hard" without it counts as edited and is
    // not found.
    QTest::newRow("its full stop gone") << QByteArray("^ works hard.") << QByteArray("Sam") << kMale
                                        << QByteArray("He works hard") << false;
    QTest::newRow("the other gender's words") << QByteArray("^ works hard.") << QByteArray("Amy")
                                              << kFemale << QByteArray("He works hard.") << false;
    QTest::newRow("the same line for a girl") << QByteArray("^ works hard.") << QByteArray("Amy")
                                              << kFemale << QByteArray("She works hard.") << true;
    QTest::newRow("another student's name") << QByteArray("# is kind.") << QByteArray("Sam")
                                            << kMale << QByteArray("Ben is kind.") << false;
    QTest::newRow("they, verbs agreed") << QByteArray("^ works hard.") << QByteArray("Alex")
                                        << kThey << QByteArray("They work hard.") << true;
    // The comment has no full stop here, so "Sam is kind" does occur in "Sam is kindly."; the
    // letter that follows is what rules the match out.
    QTest::newRow("inside a longer word") << QByteArray("# is kind") << QByteArray("Sam") << kMale
                                          << QByteArray("Sam is kindly.") << false;
    QTest::newRow("part of a longer name") << QByteArray("# is kind.") << QByteArray("Sam") << kMale
                                           << QByteArray("Samantha is kind.") << false;
    // Unlike "kindly" above, the comment ends in a full stop, so letters typed right after it do
    // not make its last word longer and it still counts.
    QTest::newRow("typed straight after it") << QByteArray("# is kind.") << QByteArray("Sam")
                                             << kMale << QByteArray("Sam is kind.Well") << true;
    // Without a gender the comment is not found, even though this line uses nothing but the name
    // and the report holds that very text.
    QTest::newRow("no gender adds nothing") << QByteArray("# is kind.") << QByteArray("Sam")
                                            << kNone << QByteArray("Sam is kind.") << false;
    // A line of spaces must not match; an empty text would otherwise be found in whatever report
    // it is looked for in.
    QTest::newRow("blank line") << QByteArray("   ") << QByteArray("Sam") << kMale
                                << QByteArray("Sam is kind.") << false;
    QTest::newRow("empty report") << QByteArray("# is kind.") << QByteArray("Sam") << kMale
                                  << QByteArray() << false;
}

void TestCommentUse::inReport() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, name);
    QFETCH(int, gender);
    QFETCH(QByteArray, report);
    QFETCH(bool, found);
    const CommentForms forms =
        FormsOf(line.toStdString(), Reader(name.constData(), static_cast<Gender>(gender)));
    QCOMPARE(CommentInReport(report.toStdString(), forms), found);
}

void TestCommentUse::removal_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("left"); // the report once "He works hard." is taken out

    QTest::newRow("between two") << QByteArray("Good. He works hard. Well done.")
                                 << QByteArray("Good. Well done.");
    QTest::newRow("at the end") << QByteArray("Good. He works hard.") << QByteArray("Good.");
    // Both spaces go with the comment, so nothing trails after "Good.".
    QTest::newRow("two spaces before")
        << QByteArray("Good.  He works hard.") << QByteArray("Good.");
    QTest::newRow("at the start") << QByteArray("He works hard. Well done.")
                                  << QByteArray("Well done.");
    QTest::newRow("alone") << QByteArray("He works hard.") << QByteArray();
    // One of the two line breaks around the comment goes with it. Taking neither would leave a
    // blank line, and taking both would join the paragraphs.
    QTest::newRow("a line of its own")
        << QByteArray("Good.\nHe works hard.\nWell done.") << QByteArray("Good.\nWell done.");
    QTest::newRow("the last line") << QByteArray("Good.\nHe works hard.") << QByteArray("Good.");
    // Here the space after the comment goes and the line break before it stays; in the next row
    // the space before goes and the break after stays.
    QTest::newRow("starting a paragraph")
        << QByteArray("Good.\nHe works hard. Well done.") << QByteArray("Good.\nWell done.");
    QTest::newRow("ending a paragraph")
        << QByteArray("Good. He works hard.\nWell done.") << QByteArray("Good.\nWell done.");
    // With two copies in the report the later one is taken out, which fixes which match
    // FindComment() has to return.
    QTest::newRow("the last of two")
        << QByteArray("He works hard. Good. He works hard.") << QByteArray("He works hard. Good.");
    QTest::newRow("mid-sentence") << QByteArray("Good, he works hard. Yes.")
                                  << QByteArray("Good, Yes.");
}

void TestCommentUse::removal() {
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, left);
    const std::string text = report.toStdString();
    const auto found = FindComment(text, FormsOf("^ works hard.", Reader("Sam", Gender::Male)));
    // The result is dereferenced below, so a comment that isn't found has to end the test here.
    QVERIFY(found);
    // The span is half open, begin up to but not including end, and takes in the spacing to be
    // removed as well as the comment itself.
    const ReportSpan span = RemovalSpan(text, *found);
    std::string after = text;
    after.erase(span.begin, span.end - span.begin);
    QCOMPARE(QByteArray::fromStdString(after), left);
}

// The result has one count per line, in the order of the lines. "# tries hard." is used by Amy and
// Ben, giving 2; "^ is kind." by Amy and "~ work is neat." by Ben, giving 1 each; "# sings." gives
// 0, because Eve has no gender and so adds nothing.
void TestCommentUse::classCounts() {
    const std::vector<std::string> lines = {"# tries hard.", "^ is kind.", "~ work is neat.",
                                            "# sings."};
    const std::vector<UseStudent> students = {
        {"Amy", Gender::Female, "Amy tries hard. She is kind."},
        {"Ben", Gender::Male, "Ben tries hard. His work is neat."},
        // Amy's words in Cal's report are not Cal's use of them.
        {"Cal", Gender::Male, "Amy tries hard. She is kind."},
        {"Dee", Gender::Female, ""},
        {"Eve", Gender::None, "Eve sings."},
    };
    const std::vector<int> counts =
        CountClassUses(lines, students, ShortcutTable::Defaults(), TheyWords{});
    QCOMPARE(counts, (std::vector<int>{2, 1, 1, 0}));
}

QTEST_APPLESS_MAIN(TestCommentUse)
#include "test_comment_use.moc"

// How alike two reports read: the order of likeness over pairs a teacher meets, what is taken
// out before comparing, the closest report of a class and the threshold Copy asks at.
#include "compose/report_likeness.h"
#include "workbook/class_likeness.h"

#include <QTest>

using namespace quillon;

namespace {

// Copies all the bytes, UTF-8 included. The fixtures are QByteArray because they travel through
// test data columns, while the likeness functions are called with std::string.
std::string S(const QByteArray& b) {
    return b.toStdString();
}

// Four comments of a bank as each student's report expands them.
const QByteArray kAmelia =
    "Amelia Hart has worked hard this term and her effort in lessons has been excellent. She "
    "listens carefully and contributes thoughtfully to class discussions. Her homework is "
    "always handed in on time and is neatly presented. Amelia should now try to check her "
    "written work more carefully before handing it in.";
// Must stay word for word the same as Amelia's report apart from names and pronouns: rows below
// expect exactly 100 per cent, so rewording one fixture alone breaks them.
const QByteArray kBen =
    "Ben Okafor has worked hard this term and his effort in lessons has been excellent. He "
    "listens carefully and contributes thoughtfully to class discussions. His homework is "
    "always handed in on time and is neatly presented. Ben should now try to check his written "
    "work more carefully before handing it in.";
// The verbs differ here as well: "They listen" and "contribute" stand against "He listens" and
// "contributes". A likeness of 100 with Ben's report therefore needs verb forms evened out, not
// just pronouns removed.
const QByteArray kSam = // uses they/them
    "Sam Lee has worked hard this term and their effort in lessons has been excellent. They "
    "listen carefully and contribute thoughtfully to class discussions. Their homework is "
    "always handed in on time and is neatly presented. Sam should now try to check their "
    "written work more carefully before handing it in.";
// Amelia's comments in another order.
const QByteArray kAmeliaReordered =
    "Her homework is always handed in on time and is neatly presented. Amelia should now try to "
    "check her written work more carefully before handing it in. Amelia Hart has worked hard "
    "this term and her effort in lessons has been excellent. She listens carefully and "
    "contributes thoughtfully to class discussions.";
// Two of the four comments, and two others.
const QByteArray kHalf =
    "Ben Okafor has worked hard this term and his effort in lessons has been excellent. He "
    "listens carefully and contributes thoughtfully to class discussions. Ben is a cheerful "
    "presence in the laboratory and enjoys practical tasks. He must revise the periodic table "
    "before the summer examination.";
const QByteArray kUnrelated =
    "Cara Diaz is a gifted musician who sings in the school choir. Her grasp of rhythm and "
    "harmony is remarkable for a student of her age, and she has begun composing short pieces "
    "of her own for the recorder group.";

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table
// whose rows the slot of the same name then fetches one at a time.
class TestReportLikeness : public QObject {
    Q_OBJECT
  private slots:
    void pairs_data();
    void pairs();
    void orderOfLikeness();
    void wordsCompared_data();
    void wordsCompared();
    void closestOfClass();
    void mostAlikeAtThreshold();
    void everyFormOfTheNameTakenOut();
};

void TestReportLikeness::pairs_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("nameA");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("nameB");
    // Both bounds are inclusive. Equal bounds pin an exact result; a wider band leaves the measure
    // free to be tuned without rewriting the row.
    QTest::addColumn<int>("least"); // per cent
    QTest::addColumn<int>("most");

    QTest::newRow("identical") << kAmelia << QByteArray("Amelia Hart") << kAmelia
                               << QByteArray("Amelia Hart") << 100 << 100;
    // Names and pronouns are taken out, so the same comments for another student are the same.
    QTest::newRow("same comments, another student")
        << kAmelia << QByteArray("Amelia Hart") << kBen << QByteArray("Ben Okafor") << 100 << 100;
    QTest::newRow("same comments, a student who uses they/them")
        << kBen << QByteArray("Ben Okafor") << kSam << QByteArray("Sam Lee") << 100 << 100;
    // The sentences are the same four, starting from the third. The ceiling of 99 makes order
    // count for something, and the floor of 90 keeps a reshuffled copy from passing as different
    // work.
    QTest::newRow("same comments, another order") << kAmeliaReordered << QByteArray("Amelia Hart")
                                                  << kBen << QByteArray("Ben Okafor") << 90 << 99;
    // Two sentences are shared, out of four in each report and six different ones in the pair.
    // That is 50 or 33 per cent depending on how it is counted, and the band admits both.
    QTest::newRow("two comments of four shared")
        << kAmelia << QByteArray("Amelia Hart") << kHalf << QByteArray("Ben Okafor") << 20 << 60;
    QTest::newRow("unrelated") << kAmelia << QByteArray("Amelia Hart") << kUnrelated
                               << QByteArray("Cara Diaz") << 0 << 10;
    // Read with the wrong name, the names stay in and count against the likeness.
    QTest::newRow("names left in when the name is not the student's")
        << kAmelia << QByteArray("Nobody") << kBen << QByteArray("Nobody") << 50 << 95;
    // Nothing is left of either report once name and pronoun are gone. Two reports without words
    // must score 0, although they are equal, or blank reports would be named as copies of each
    // other.
    QTest::newRow("a report of nothing but the name")
        << QByteArray("Amelia. She.") << QByteArray("Amelia") << QByteArray("Ben. He.")
        << QByteArray("Ben") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << QByteArray("Amelia") << QByteArray()
                           << QByteArray("Ben") << 0 << 0;
}

void TestReportLikeness::pairs() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, nameA);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, nameB);
    QFETCH(int, least);
    QFETCH(int, most);
    const ReportShingles one(S(a), S(nameA));
    const ReportShingles two(S(b), S(nameB));
    const double ab = Likeness(one, two);
    // Either report may be the one being copied, so swapping the arguments must not change the
    // answer. For doubles QCOMPARE allows a tiny relative difference.
    QCOMPARE(Likeness(two, one), ab); // symmetric
    const int percent = LikenessPercent(ab);
    QVERIFY2(percent >= least && percent <= most, QByteArray::number(percent));
}

// Pins the ranking rather than the figures: a retuned measure may move the numbers in between, but
// a reshuffled copy must stay strictly between an exact copy and a half copy.
void TestReportLikeness::orderOfLikeness() {
    const ReportShingles amelia(S(kAmelia), "Amelia Hart");
    // Each report is read with its own student's name. With Amelia's name for all of them, "Ben"
    // and "Okafor" would stay in Ben's report and pull the score below 1.
    const auto with = [&](const QByteArray& report, const char* name) {
        return Likeness(amelia, ReportShingles(S(report), name));
    };
    const double identical = with(kAmelia, "Amelia Hart");
    const double otherNames = with(kBen, "Ben Okafor");
    const double reordered = with(kAmeliaReordered, "Amelia Hart");
    const double half = with(kHalf, "Ben Okafor");
    const double unrelated = with(kUnrelated, "Cara Diaz");
    QCOMPARE(identical, 1.0);
    QCOMPARE(otherNames, identical);
    QVERIFY(identical > reordered);
    QVERIFY(reordered > half);
    QVERIFY(half > unrelated);
}

void TestReportLikeness::wordsCompared_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("sentences"); // each sentence's words, joined by spaces

    // "Amelia's" goes whole, with its ending, and "is" becomes "are", the form that goes with
    // they. What remains is "work are neat".
    QTest::newRow("possessive of the first name")
        << QByteArray("Amelia's work is neat.") << QByteArray("Amelia Hart")
        << QStringList{"work are neat"};
    QTest::newRow("the surname alone")
        << QByteArray("Hart tries hard.") << QByteArray("Amelia Hart") << QStringList{"try hard"};
    // Commas and semicolons do not end a sentence, so the text gives two entries, not more.
    // "friends" becomes "friend" just as "helps" becomes "help": the ending is evened out on nouns
    // too.
    QTest::newRow("full name and every pronoun")
        << QByteArray("Amelia Hart helps herself; she is kind to him, them and their friends. "
                      "His, hers and theirs; himself and themselves.")
        << QByteArray("Amelia Hart") << QStringList{"help are kind to and friend", "and and"};
    // A contraction goes together with its verb: "She's", "they're" and "he'll" leave no "is",
    // "are" or "will" behind.
    QTest::newRow("contractions of pronouns")
        << QByteArray("She's keen and they're keen; he'll see.") << QByteArray("Sam")
        << QStringList{"keen and keen see"};
    QTest::newRow("verbs as they takes them")
        << QByteArray("Ben isn't late. He does his best and watches closely.") << QByteArray("Ben")
        << QStringList{"aren't late", "do best and watch closely"};
    // Parts of a hyphenated name count on their own, so "Jane" is taken out even where "Mary-Jane"
    // is not written in full.
    QTest::newRow("hyphenated name and an apostrophe in it")
        << QByteArray("Mary-Jane's essay. Jane and O'Neill's friend.")
        << QByteArray("Mary-Jane O'Neill") << QStringList{"essay", "and friend"};
    // The escapes are the UTF-8 bytes of the curly apostrophe. A hex escape runs on through any
    // following hex digit; "s" is not one, but text starting with a to f would need the literal
    // split.
    QTest::newRow("curly apostrophe")
        << QByteArray("Amelia\xE2\x80\x99s essay.") << QByteArray("Amelia") << QStringList{"essay"};
    QTest::newRow("capitals beyond ASCII")
        << QByteArray("\xC3\x89LODIE writes well.") << QByteArray("\xC3\x89lodie")
        << QStringList{"write well"};
    QTest::newRow("another student's name stays")
        << QByteArray("Amelia helped Ben.") << QByteArray("Amelia") << QStringList{"helped ben"};
    // A full stop, an exclamation mark and a question mark each end a sentence. The first two
    // sentences become empty and are dropped, not kept as empty entries.
    QTest::newRow("a sentence of only the name is none")
        << QByteArray("Amelia. She! Good work?") << QByteArray("Amelia")
        << QStringList{"good work"};
    QTest::newRow("no name given")
        << QByteArray("Amelia works.") << QByteArray() << QStringList{"amelia work"};
    // The list passed by the test holds "Xyr", "xe" and "xem". Case is ignored, and "xemselves"
    // goes too although it is not listed.
    QTest::newRow("the teacher's words for they/them")
        << QByteArray("Xe is proud of xyr work and of xemselves; Sam helps xem.")
        << QByteArray("Sam") << QStringList{"are proud of work and of help"};
}

void TestReportLikeness::wordsCompared() {
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, name);
    QFETCH(QStringList, sentences);
    QStringList got;
    // The teacher's own words for they/them are taken out as the pronouns are.
    for (const auto& sentence : LikenessWords(S(report), S(name), {"Xyr", "xe", "xem"})) {
        QStringList words;
        for (const std::string& w : sentence)
            words << QString::fromStdString(w);
        got << words.join(' ');
    }
    // Compares number and order of sentences as well as words, so an empty entry left behind would
    // fail.
    QCOMPARE(got, sentences);
}

namespace {

// Ids count from 1 and the value after the id from 0, so id 5 gives 4 wherever the member stands
// in the list. The gender is blank throughout: pronouns must be recognised from the text alone.
// The separate name fields of the record are left unset.
MemberReport Member(StudentId id, const char* name, const QByteArray& text) {
    MemberReport m;
    m.student = {id, static_cast<int>(id - 1), name, GenderLetter::Blank};
    m.report.text = S(text);
    return m;
}

} // namespace

void TestReportLikeness::closestOfClass() {
    // Ben's and Sam's copies of Amelia's comments are closest to each other and to her, the
    // first of equals named; Cara's shares no wording with any and the empty report has none,
    // so neither names anyone, nor does a class of one.
    const std::vector<MemberReport> reports = {
        Member(1, "Amelia Hart", kAmelia),       Member(2, "Ben Okafor", kBen),
        Member(3, "Cara Diaz", kUnrelated),      Member(4, "Dev Patel", QByteArray()),
        Member(5, "Ella Fox", kAmeliaReordered), Member(6, "Sam Lee", kSam)};
    // Entry i answers for reports[i]. The size is checked first because a failed QCOMPARE leaves
    // the test before anything is indexed.
    const auto closest = ClosestInClass(reports);
    QCOMPARE(closest.size(), reports.size());
    QCOMPARE(closest[0]->name, std::string("Ben Okafor"));
    QCOMPARE(closest[0]->percent, 100);
    QCOMPARE(closest[1]->name, std::string("Amelia Hart"));
    // Sam's report matches Amelia's and Ben's equally at 100, and Amelia comes earlier in the
    // list.
    QCOMPARE(closest[5]->name, std::string("Amelia Hart"));
    QCOMPARE(closest[5]->percent, 100);
    QCOMPARE(closest[4]->name, std::string("Amelia Hart"));
    QVERIFY(closest[4]->percent >= 90 && closest[4]->percent < 100);
    QVERIFY(!closest[2].has_value());
    QVERIFY(!closest[3].has_value());

    // A report must not be compared with itself, which would score 100 and name the student as
    // their own double.
    QVERIFY(!ClosestInClass({Member(1, "Amelia Hart", kAmelia)})[0].has_value());
    // Nothing else has words: no closest.
    const auto alone =
        ClosestInClass({Member(1, "Amelia Hart", kAmelia), Member(2, "Ben", "Ben.")});
    QVERIFY(!alone[0].has_value() && !alone[1].has_value());
}

void TestReportLikeness::mostAlikeAtThreshold() {
    // The order matters: Ben's half copy comes first and Ella's near copy last, so a search that
    // stopped at the first report over a low threshold could name the wrong student.
    const std::vector<MemberReport> copied = {Member(2, "Ben Okafor", kHalf),
                                              Member(3, "Cara Diaz", kUnrelated),
                                              Member(5, "Ella Fox", kAmeliaReordered)};
    const std::string report = S(kAmelia);
    // The threshold is measured, not written as a number, so the checks below sit exactly on the
    // boundary whatever the measure gives. Staying under 100 keeps the threshold one higher within
    // the scale.
    const int reordered = LikenessPercent(Likeness(
        ReportShingles(report, "Amelia Hart"), ReportShingles(S(kAmeliaReordered), "Ella Fox")));
    QVERIFY(reordered >= 90 && reordered < 100);

    // At the threshold it is asked about, and the most alike is named.
    std::optional<AlikeStudent> most = MostAlike(report, "Amelia Hart", copied, reordered);
    QVERIFY(most.has_value());
    QCOMPARE(most->name, std::string("Ella Fox"));
    QCOMPARE(most->percent, reordered);
    // A lower threshold still names the most alike, not the first over it.
    most = MostAlike(report, "Amelia Hart", copied, kLeastAlikeThreshold - 30);
    QCOMPARE(most->name, std::string("Ella Fox"));
    // Below it, nothing; off, nothing; no copies, nothing.
    QVERIFY(!MostAlike(report, "Amelia Hart", copied, reordered + 1));
    // Ella's report would pass any threshold up to its own score, so this shows that the off value
    // silences a real match.
    QVERIFY(!MostAlike(report, "Amelia Hart", copied, kAlikeOff));
    QVERIFY(!MostAlike(report, "Amelia Hart", {}, kLeastAlikeThreshold));
    // An empty report is like nothing.
    QVERIFY(!MostAlike("", "Amelia Hart", copied, kLeastAlikeThreshold));
}

void TestReportLikeness::everyFormOfTheNameTakenOut() {
    // An imported student is Benjamin Okafor on the register and Ben in his reports: his copy
    // of Amelia's comments still reads as hers, whichever name the class writes.
    MemberReport ben = Member(2, "Benjamin Okafor", kBen);
    // The report says "Ben" twice, and the full name "Benjamin Okafor" does not cover it. Without
    // the preferred name both would stay in and the likeness would fall short of 100.
    ben.student.record.forename = "Benjamin";
    ben.student.record.surname = "Okafor";
    ben.student.record.preferred = "Ben";
    const std::vector<MemberReport> reports = {Member(1, "Amelia Hart", kAmelia), ben};
    const auto closest = ClosestInClass(reports);
    // The preferred name serves the comparison; the student is still reported under the name the
    // class writes.
    QCOMPARE(closest[0]->name, std::string("Benjamin Okafor"));
    QCOMPARE(closest[0]->percent, 100);
    // At a threshold of 100 a single leftover "Ben" would give no match. The names come from the
    // student here, where the other tests pass one plain name.
    const std::optional<AlikeStudent> most =
        MostAlike(S(kBen), NamesToTakeOut(ben.student), {reports[0]}, 100);
    QVERIFY(most.has_value());
    QCOMPARE(most->name, std::string("Amelia Hart"));
}

// No application object is created, as nothing here needs an event loop or a window. The moc file
// is included because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestReportLikeness)
#include "test_report_likeness.moc"

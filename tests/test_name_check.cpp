/*
 * Runs CheckNamesAndPronouns on short reports and compares its findings, put into words by
 * DescribeNameFinding, with the sentences expected. A row's list is compared whole, so the order
 * and number of findings count as much as their text. The larger table goes through findings(),
 * which passes the class as a flat list of full names, while findingFields() looks at the raw
 * fields instead of the sentences. everyFormOfTheClass() takes the other overload, where the
 * student's own name forms and those of the classmates come apart in a ClassNames.
 */
#include "compose/name_check.h"

#include <QTest>

using namespace quillon;

namespace {

// Points into b without copying, so b must outlive the view; the callers pass fetched locals that
// last to the end of the test.
std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// The genders travel through the test table as plain int, a type Qt Test can store without
// registering the enum; findings() casts them back.
const int kNone = static_cast<int>(Gender::None);
const int kMale = static_cast<int>(Gender::Male);
const int kFemale = static_cast<int>(Gender::Female);
const int kThey = static_cast<int>(Gender::They);

// Amelia Jones is in the list although most rows are about her, so her own entry must not be
// reported. Will and Grace are also ordinary words, the blanks around Dev Patel must not hinder a
// match on Dev, and the empty entry must match nothing.
const QByteArrayList kClass = {"Amelia Jones", "Ben Smith",     "Cara", "Will Brown",
                               "Grace Lee",    "  Dev Patel  ", ""};

} // namespace

class TestNameCheck : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs a slot with its table by the _data suffix alone and calls findings() once for
    // each row.
    void findings_data();
    void findings();
    void findingFields();
    void everyFormOfTheClass_data();
    void everyFormOfTheClass();
};

// The column names and types must agree with the QFETCH lines of findings(), or the test aborts at
// run time.
void TestNameCheck::findings_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("said"); // each finding as the teacher reads it

    const QByteArrayList none;
    const QByteArray amelia("Amelia");

    QTest::newRow("clean") << QByteArray("Amelia works hard. She is kind to her friends.") << amelia
                           << kFemale << kClass << none;

    // Other students.
    QTest::newRow("first name") << QByteArray("Amelia and Ben worked well together.") << amelia
                                << kFemale << kClass
                                << QByteArrayList{"Mentions Ben (another student)."};
    QTest::newRow("full name") << QByteArray("Amelia helped Ben Smith.") << amelia << kFemale
                               << kClass << QByteArrayList{"Mentions Ben Smith (another student)."};
    QTest::newRow("possessive") << QByteArray("Amelia borrowed Ben's pen and Cara\xE2\x80\x99s.")
                                << amelia << kFemale << kClass
                                << QByteArrayList{"Mentions Ben (another student).",
                                                  "Mentions Cara (another student)."};
    // The findings follow the text, not the list: Ben stands before Cara in kClass, yet Cara is
    // named first here. Her second mention adds nothing.
    QTest::newRow("in the order of the report, each once")
        << QByteArray("Amelia thanked Cara, then Ben, then Cara again. Dev helped.") << amelia
        << kFemale << kClass
        << QByteArrayList{"Mentions Cara (another student).", "Mentions Ben (another student).",
                          "Mentions Dev (another student)."};
    // Four near misses: ben and CARA differ in case, Bench and Benjamin only begin with Ben.
    QTest::newRow("whole words and case as in the list")
        << QByteArray("Amelia saw ben at the Bench; Benjamin and CARA came too.") << amelia
        << kFemale << kClass << none;
    QTest::newRow("hyphenated name is another name")
        << QByteArray("Amelia sat with Cara-Jane.") << amelia << kFemale << kClass << none;
    // The literals are split because a hex escape takes in every hex digit after it: written in
    // one piece, \x94and would swallow the a, and \x9CCara the C and the a.
    QTest::newRow("dash and quotation marks end a name")
        << QByteArray("Amelia\xE2\x80\x94"
                      "and \xE2\x80\x9C"
                      "Cara\xE2\x80\x9D too.")
        << amelia << kFemale << kClass << QByteArrayList{"Mentions Cara (another student)."};
    // The last word is Cara followed by a two-byte letter. A test for ASCII letters only would end
    // the name before those bytes and report Cara.
    QTest::newRow("letters beyond ASCII continue a name")
        << QByteArray("Amelia and Carab\xC3\xA9 and Cara\xC3\xA9.") << amelia << kFemale << kClass
        << none;
    QTest::newRow("names beyond ASCII")
        << QByteArray("Zo\xC3\xAB helped Chlo\xC3\xA9.") << QByteArray("Zo\xC3\xAB") << kFemale
        << QByteArrayList{"Zo\xC3\xAB"
                          " Adams",
                          "Chlo\xC3\xA9"}
        << QByteArrayList{"Mentions Chlo\xC3\xA9 (another student)."};

    // Names that are also words.
    QTest::newRow("Will mid-sentence")
        << QByteArray("Amelia worked with Will on the project.") << amelia << kFemale << kClass
        << QByteArrayList{"Mentions Will (another student)."};
    // At the start of a sentence the capital proves nothing, so a name that is also a word is
    // passed over there. Cara, which is no such word, is still reported in that place by a later
    // row.
    QTest::newRow("Will at the start of a sentence")
        << QByteArray("Amelia tries hard. Will need to revise for the test.") << amelia << kFemale
        << kClass << none;
    QTest::newRow("Will at the start of the report")
        << QByteArray("Will need to revise. Amelia has tried hard.") << amelia << kFemale << kClass
        << none;
    // Three sentence starts in one report: after a line break with no full stop and an opening
    // quotation mark, after two blanks, and after a bracket.
    QTest::newRow("Will after a line break and a quotation mark")
        << QByteArray("Amelia tries hard\n\"Will do better\" she says!  (Will try.)") << amelia
        << kFemale << kClass << none;
    // The surname settles that Will is a person, even as the first word.
    QTest::newRow("Will with surname at the start")
        << QByteArray("Will Brown and Amelia shared a desk.") << amelia << kFemale << kClass
        << QByteArrayList{"Mentions Will Brown (another student)."};
    QTest::newRow("Grace mid-sentence")
        << QByteArray("Amelia sat with Grace.") << amelia << kFemale << kClass
        << QByteArrayList{"Mentions Grace (another student)."};
    QTest::newRow("Grace at the start of a sentence")
        << QByteArray("Amelia danced. Grace and poise mark her work.") << amelia << kFemale
        << kClass << none;
    QTest::newRow("lower-case word")
        << QByteArray("Amelia will show grace.") << amelia << kFemale << kClass << none;
    QTest::newRow("a name that is no word, at a sentence start")
        << QByteArray("Amelia tries. Cara helps.") << amelia << kFemale << kClass
        << QByteArrayList{"Mentions Cara (another student)."};

    // The student's own name.
    QTest::newRow("name missing") << QByteArray("She works hard.") << amelia << kFemale << kClass
                                  << QByteArrayList{"Does not mention Amelia."};
    // The name is given with blanks around it, and the message must come out without them.
    QTest::newRow("full name missing")
        << QByteArray("She works hard.") << QByteArray(" Amelia Jones ") << kFemale << kClass
        << QByteArrayList{"Does not mention Amelia Jones."};
    QTest::newRow("first name is enough")
        << QByteArray("Amelia works hard.") << QByteArray("Amelia Jones") << kFemale << kClass
        << none;
    // The student's own name matches in any case, unlike the names of classmates, where CARA does
    // not count as Cara.
    QTest::newRow("name in another case")
        << QByteArray("AMELIA works hard.") << QByteArray("amelia") << kFemale << kClass << none;
    QTest::newRow("name inside a word is missing")
        << QByteArray("Ameliad works hard.") << amelia << kFemale << kClass
        << QByteArrayList{"Does not mention Amelia."};
    // A blank name switches off the check for a missing name; otherwise each report would lack it.
    QTest::newRow("no name, nothing missing")
        << QByteArray("She works hard.") << QByteArray(" ") << kFemale << kClass << none;
    // Ben alone could be either boy. A first name shared with the student is taken as the
    // student's own, so Ben Smith is not reported.
    QTest::newRow("same first name as another student")
        << QByteArray("Ben works hard; Ben Jones is a credit.") << QByteArray("Ben Jones") << kMale
        << QByteArrayList{"Ben Jones", "Ben Smith"} << none;
    QTest::newRow("namesake by full name")
        << QByteArray("Ben Jones helped Ben Smith.") << QByteArray("Ben Jones") << kMale
        << QByteArrayList{"Ben Jones", "Ben Smith"}
        << QByteArrayList{"Mentions Ben Smith (another student)."};
    // Maria and Lee are first names in the list, but here they are parts of the student's own full
    // name and must not be picked out of it.
    QTest::newRow("another name inside the student's own")
        << QByteArray("Anna Maria Lee works hard.") << QByteArray("Anna Maria Lee") << kFemale
        << QByteArrayList{"Maria Lopez", "Lee"} << none;

    // Pronouns.
    QTest::newRow("his in a Female report")
        << QByteArray("Amelia lost his book.") << amelia << kFemale << kClass
        << QByteArrayList{"Uses 'his' (Amelia is Female)."};
    // The message gives the pronoun in lower case, whatever the report has: HIMSELF is told as
    // 'himself'.
    QTest::newRow("each of he, him, his, himself")
        << QByteArray("He told him it was his; HIMSELF. Amelia.") << amelia << kFemale << kClass
        << QByteArrayList{"Uses 'he' (Amelia is Female).", "Uses 'him' (Amelia is Female).",
                          "Uses 'his' (Amelia is Female).", "Uses 'himself' (Amelia is Female)."};
    // The expected order is that of the text, her before she. The apostrophe ends the word, so
    // she's counts as she.
    QTest::newRow("she, her, hers, herself in a Male report")
        << QByteArray("Ben did her best; she's proud, it's hers, herself.") << QByteArray("Ben")
        << kMale << kClass
        << QByteArrayList{"Uses 'her' (Ben is Male).", "Uses 'she' (Ben is Male).",
                          "Uses 'hers' (Ben is Male).", "Uses 'herself' (Ben is Male)."};
    // The she inside shelves must not count. The whole word them is there too and is no finding in
    // a Male report.
    QTest::newRow("pronouns inside words")
        << QByteArray("Ben read the theme with ease; he shelves them.") << QByteArray("Ben")
        << kMale << kClass << none;
    QTest::newRow("own pronouns") << QByteArray("Ben did his best; he pleased himself.")
                                  << QByteArray("Ben") << kMale << kClass << none;
    QTest::newRow("each pronoun once")
        << QByteArray("Amelia: his, His and HIS.") << amelia << kFemale << kClass
        << QByteArrayList{"Uses 'his' (Amelia is Female)."};
    // With they/them both gendered sets are foreign, and the message names the pronouns instead of
    // a gender.
    QTest::newRow("gendered pronouns in a They report")
        << QByteArray("Alex did his best and her work shows; they tried.") << QByteArray("Alex")
        << kThey << kClass
        << QByteArrayList{"Uses 'his' (Alex uses they/them).", "Uses 'her' (Alex uses they/them)."};
    QTest::newRow("no gender, no pronoun check")
        << QByteArray("Amelia did his best.") << amelia << kNone << kClass << none;

    // Fixes the order of the kinds: classmates first, then the missing name, then the pronouns,
    // wherever they stand in the text.
    QTest::newRow("every kind at once")
        << QByteArray("Ben tried hard and his work improved.") << amelia << kFemale << kClass
        << QByteArrayList{"Mentions Ben (another student).", "Does not mention Amelia.",
                          "Uses 'his' (Amelia is Female)."};
    // Without a list Ben is unknown and passes, but the student's own name is still looked for.
    QTest::newRow("no class list")
        << QByteArray("Ben tried hard.") << amelia << kFemale << QByteArrayList{}
        << QByteArrayList{"Does not mention Amelia."};
}

void TestNameCheck::findings() {
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, name);
    QFETCH(int, gender);
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, said);

    std::vector<std::string> classNames;
    for (const QByteArray& n : names)
        classNames.push_back(n.toStdString());
    const auto g = static_cast<Gender>(gender);
    QByteArrayList got;
    // The sentences are gathered first and compared once, so a failure shows where the two lists
    // part instead of stopping at a single finding.
    for (const NameFinding& f : CheckNamesAndPronouns(View(report), View(name), g, classNames))
        got << QByteArray::fromStdString(DescribeNameFinding(f, View(name), g));
    QCOMPARE(got, said);
}

// For a classmate the second field is the form used in the report and the third the entry it came
// from: Ben leads to Ben Smith. The other kinds leave the third empty.
void TestNameCheck::findingFields() {
    // The window words the findings itself, so each carries what it needs.
    const std::vector<std::string> names = {"Ben Smith", "Cara"};
    const std::vector<NameFinding> got = CheckNamesAndPronouns(
        "Ben and Cara helped; his work shows.", "Amelia", Gender::Female, names);
    const std::vector<NameFinding> want = {
        {NameFindingKind::OtherStudent, "Ben", "Ben Smith"},
        {NameFindingKind::OtherStudent, "Cara", "Cara"},
        {NameFindingKind::NameMissing, "Amelia", ""},
        {NameFindingKind::OtherPronoun, "his", ""},
    };
    QVERIFY(got == want);
}

// A class that keeps records: every form of another student's name is found (first,
// preferred, surname, full), none of the student's own.
void TestNameCheck::everyFormOfTheClass_data() {
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArrayList>("said");
    // Her surname holds a hyphen and is followed by a possessive; it must be known as one of her
    // forms all the same.
    QTest::newRow("clean, by her own forms")
        << QByteArray("Amelia works hard. Miss Hart-Lee's Millie is kind.") << QByteArrayList{};
    QTest::newRow("another's preferred name")
        << QByteArray("Millie helped Ben.") << QByteArrayList{"Mentions Ben (another student)."};
    QTest::newRow("another's legal forename")
        << QByteArray("Millie helped Benjamin.")
        << QByteArrayList{"Mentions Benjamin (another student)."};
    QTest::newRow("another's surname") << QByteArray("Millie sat by Okafor.")
                                       << QByteArrayList{"Mentions Okafor (another student)."};
    // Benjamin Okafor and Ben belong to the same classmate, so they make one finding, worded with
    // the form met first.
    QTest::newRow("another's full name, once")
        << QByteArray("Millie thanked Benjamin Okafor and Ben.")
        << QByteArrayList{"Mentions Benjamin Okafor (another student)."};
    QTest::newRow("a first name both share is her own")
        << QByteArray("Millie and Dan Price; Dan works hard.")
        << QByteArrayList{"Mentions Dan Price (another student)."};
    QTest::newRow("none of her forms")
        << QByteArray("Works hard.") << QByteArrayList{"Does not mention Millie."};
}

void TestNameCheck::everyFormOfTheClass() {
    QFETCH(QByteArray, report);
    QFETCH(QByteArrayList, said);
    ClassNames names;
    // Dan is among her own forms and also heads the second classmate's. Alone it counts as hers;
    // only the longer Dan Price points to the other student.
    names.own = {"Millie", "Amelia Hart-Lee", "Millie Hart-Lee", "Amelia", "Hart-Lee", "Dan"};
    // One inner list is one student, which is what lets several forms of a name count as a single
    // mention.
    names.others = {{"Ben", "Ben Okafor", "Benjamin Okafor", "Benjamin", "Okafor"},
                    {"Dan", "Dan Price", "Daniel Price", "Daniel", "Price"}};
    QByteArrayList got;
    for (const NameFinding& f :
         CheckNamesAndPronouns(View(report), "Millie", Gender::Female, names))
        got << QByteArray::fromStdString(DescribeNameFinding(f, "Millie", Gender::Female));
    QCOMPARE(got, said);
}

// Starts no application object; these tests need neither an event loop nor widgets.
QTEST_APPLESS_MAIN(TestNameCheck)
#include "test_name_check.moc"

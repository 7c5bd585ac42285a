// The composing aids on their own: the length status, the hover preview, the name check's
// question, the comment search and its bar.
#include "support/gui_test_main.h"
#include "support/scripted_prompts.h"
#include "compose/comment_search.h"
#include "compose/length_panel.h"
#include "compose/length_status.h"
#include "compose/name_check_prompt.h"
#include "compose/preview.h"
#include "compose/search_bar.h"
#include "widgets/look.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>

#include <random>

using namespace quillon;

// Drives the composing aids through their public calls and compares what they return, show or
// signal with written-out answers. Most tests pair a table of rows with a test function, and the
// metatype declarations let the enums travel through those tables. Search results are cut down to
// pairs of section and line, then compared with expected places and with a plain scan that shares
// only folding and expansion with the real search. The bar tests wrap a search over the same bank
// in a fixture, send keys and clicks to the bar, and read back its list and its signals.
Q_DECLARE_METATYPE(quillon::LengthUnit)
Q_DECLARE_METATYPE(quillon::LengthState)
Q_DECLARE_METATYPE(quillon::Gender)

namespace {

// Sets just the name and gender, leaving the shortcut words, they-words, extra space and report
// state at their defaults. Tests that need other values change the returned object before handing
// it on.
StudentExpansion Student(const QString& name, Gender gender) {
    StudentExpansion s;
    s.name = name;
    s.gender = gender;
    return s;
}

// Three sections of the kind a bank holds, with accents, shortcuts next to letters and a
// character whose accent would leave a shortcut character.
std::vector<SearchSection> Sections() {
    // The tables below name these comments by position, counted from zero, so {2, 1} is "^ needs
    // to work harder at ~ handwriting." Adding, removing or reordering a line shifts the expected
    // places of the tests that use this bank. Some lines exist for one case: "x^y" puts a shortcut
    // between letters, and "#'s" puts the name straight before an apostrophe.
    return {
        {QStringLiteral("Effort"),
         {QStringLiteral("# has worked hard this term."),
          QStringLiteral("~ effort in class has been excellent."),
          QStringLiteral("^ tries hard in lessons.")}},
        {QStringLiteral("Attitude"),
         {QStringLiteral("# is a polite and helpful member of the class."),
          QStringLiteral("\u00C9l\u00E8ve tr\u00E8s appliqu\u00E9, ^ est poli."),
          QStringLiteral("^ must learn to look after *self."),
          QStringLiteral("#'s reading: ^'s been reading widely.")}},
        {QStringLiteral("Targets"),
         {QStringLiteral("# should read more widely."),
          QStringLiteral("^ needs to work harder at ~ handwriting."),
          QStringLiteral("Caf\u00E9 trips are not homework."),
          QStringLiteral("a\u226Eb and a~b and x^y.")}},
    };
}

using Places = QList<QPair<int, int>>;

// Drops the title and text so that comparisons are about which comments were found and in what
// order. The order of the results is kept, so the same matches in another order count as a
// failure.
Places PlacesOf(const std::vector<SearchResult>& results) {
    Places places;
    for (const SearchResult& r : results)
        places.append({r.section, r.line});
    return places;
}

// The matches by their definition: every word of the query in the folded comment as written
// or in the folded comment as it reads for the student.
Places Reference(const std::vector<SearchSection>& sections, const StudentExpansion& student,
                 const QString& query) {
    // Folding turns other kinds of space into a plain one, so splitting on a single character is
    // enough. Skipping empty parts means a query of blanks yields no words at all.
    const QStringList words =
        CommentSearch::Fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Places places;
    // Without this return a blank query would match the whole bank, because the flag below starts
    // true and no word would be there to clear it.
    if (words.isEmpty())
        return places;
    // Walks sections first and lines within them second. That fixes the order of the places, and
    // the search must return its matches in the same order to compare equal.
    for (int s = 0; s < static_cast<int>(sections.size()); ++s)
        for (int l = 0; l < sections[s].lines.size(); ++l) {
            const QString& line = sections[s].lines[l];
            const QString written = CommentSearch::Fold(line);
            // Expand gives nothing when the student cannot be expanded for, for example when no
            // gender is set. Then only the written form can match, and the empty string kept in
            // its place is never looked at.
            const std::optional<QString> expanded = student.Expand(line);
            const QString read = expanded ? CommentSearch::Fold(*expanded) : QString();
            bool all = true;
            // Each word may be found in either form, independently of the others. For Alex with
            // they, the query "tries they" matches "^ tries hard in lessons.": "tries" is in the
            // written form and "they" is in the expanded "They try hard in lessons."
            for (const QString& w : words)
                all = all && (written.contains(w) || (expanded && read.contains(w)));
            if (all)
                places.append({s, l});
        }
    return places;
}

} // namespace

// Qt Test finds the private slots through the meta-object, so a new test needs only a declaration
// here and a body. A slot ending in _data fills the table for the slot with the same name before
// the ending, and that slot then runs once per row. Renaming one of a pair without the other cuts
// the test off from its rows.
class TestComposeAids : public QObject {
    Q_OBJECT
  private slots:
    void lengthStatus_data();
    void lengthStatus();
    void overLimitQuestion();
    void lengthColoursReadable();
    void lengthPanels();

    void preview_data();
    void preview();
    void previewNeedsStudent_data();
    void previewNeedsStudent();
    void previewIsPlainAndShort();

    void nameCheckQuestion();
    void nameCheckAsks_data();
    void nameCheckAsks();

    void searchFold_data();
    void searchFold();
    void search_data();
    void search();
    void searchResultsInSectionOrder();
    void searchNarrowsAndWidens();
    void searchFollowsStudentAndBank();
    void searchMatchesItsDefinition_data();
    void searchMatchesItsDefinition();

    void searchBarTyping();
    void searchBarKeys();
    void searchBarClickAndRefresh();
};

// ---- length status -------------------------------------------------------------------------

void TestComposeAids::lengthStatus_data() {
    // The values streamed into a row must follow the order and the types of these columns. Counts
    // and limit are plain ints, which allows a negative limit to be given.
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("limit");
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<QString>("charactersText");
    QTest::addColumn<QString>("wordsText");
    QTest::addColumn<LengthState>("state");

    const auto C = LengthUnit::Characters;
    const auto W = LengthUnit::Words;
    const auto N = LengthState::Normal;
    const auto A = LengthState::Amber;
    const auto R = LengthState::Red;
    // Without a limit the panels read exactly as they always have, without separators.
    QTest::newRow("no limit") << 1012 << 180 << 0 << C << "Characters = 1012"
                              << "Words = 180" << N;
    QTest::newRow("no limit, words") << 1012 << 180 << 0 << W << "Characters = 1012"
                                     << "Words = 180" << N;
    // The rows from here step across both thresholds for a limit of 1000. At 899 the state is
    // normal, at 900 it turns amber, at 1000 it is still amber because the limit itself is
    // allowed, and 1001 is the first red.
    QTest::newRow("below 90%") << 899 << 150 << 1000 << C << "Characters = 899 / 1,000"
                               << "Words = 150" << N;
    QTest::newRow("at 90%") << 900 << 150 << 1000 << C << "Characters = 900 / 1,000"
                            << "Words = 150" << A;
    QTest::newRow("at the limit") << 1000 << 150 << 1000 << C << "Characters = 1,000 / 1,000"
                                  << "Words = 150" << A;
    QTest::newRow("one over") << 1001 << 150 << 1000 << C << "Characters = 1,001 / 1,000"
                              << "Words = 150" << R;
    QTest::newRow("over") << 1012 << 150 << 1000 << C << "Characters = 1,012 / 1,000"
                          << "Words = 150" << R;
    // 90% of 15 is 13.5: 13 is below it, 14 above.
    QTest::newRow("90% between whole numbers, below")
        << 13 << 3 << 15 << C << "Characters = 13 / 15"
        << "Words = 3" << N;
    // A threshold cut down to the whole number 13 would already colour the row above, so the pair
    // of rows pins the comparison to the exact fraction.
    QTest::newRow("90% between whole numbers, above")
        << 14 << 3 << 15 << C << "Characters = 14 / 15"
        << "Words = 3" << A;
    // With a limit on words the characters panel goes back to the bare form, so 5000 has no
    // separator and no limit after it, and its size has no say in the state.
    QTest::newRow("words below") << 5000 << 179 << 200 << W << "Characters = 5000"
                                 << "Words = 179 / 200" << N;
    QTest::newRow("words amber") << 5000 << 180 << 200 << W << "Characters = 5000"
                                 << "Words = 180 / 200" << A;
    QTest::newRow("words red") << 5000 << 201 << 200 << W << "Characters = 5000"
                               << "Words = 201 / 200" << R;
    QTest::newRow("millions") << 1234567 << 0 << 1000000 << C
                              << "Characters = 1,234,567 / 1,000,000"
                              << "Words = 0" << R;
    // An empty report stays normal even under the smallest limit, since 0 is below 90% of 1.
    QTest::newRow("empty report") << 0 << 0 << 1 << C << "Characters = 0 / 1"
                                  << "Words = 0" << N;
    QTest::newRow("negative limit is none") << 1012 << 180 << -5 << C << "Characters = 1012"
                                            << "Words = 180" << N;
}

void TestComposeAids::lengthStatus() {
    QFETCH(int, characters);
    QFETCH(int, words);
    QFETCH(int, limit);
    QFETCH(LengthUnit, unit);
    QFETCH(QString, charactersText);
    QFETCH(QString, wordsText);
    QFETCH(LengthState, state);

    // Only the two counts are converted to an unsigned type. The limit is passed on as a signed
    // value, so the row with -5 reaches the function as a negative number.
    const LengthStatus s = MakeLengthStatus(static_cast<std::size_t>(characters),
                                            static_cast<std::size_t>(words), limit, unit);
    QCOMPARE(QString::fromStdString(s.charactersText), charactersText);
    QCOMPARE(QString::fromStdString(s.wordsText), wordsText);
    QCOMPARE(s.state, state);
    // The panel index follows the unit alone, 1 for words and 0 for characters. It is expected in
    // the rows without a limit as well.
    QCOMPARE(s.limitedPanel, unit == LengthUnit::Words ? 1 : 0);
    // The yes or no answer must agree with the colour in every row: true exactly where the state
    // is red, and so false when the count equals the limit.
    QCOMPARE(OverLengthLimit(static_cast<std::size_t>(characters), static_cast<std::size_t>(words),
                             limit, unit),
             state == LengthState::Red);
}

void TestComposeAids::overLimitQuestion() {
    // Both counts are passed in but only the one in the limit's unit is quoted. Here 180 words are
    // left out, and in the next check 1012 characters are.
    QCOMPARE(QString::fromStdString(OverLimitQuestion(1012, 180, 1000, LengthUnit::Characters)),
             QStringLiteral(
                 "This report is over the limit (1,012 of 1,000 characters). Copy it anyway?"));
    QCOMPARE(QString::fromStdString(OverLimitQuestion(1012, 251, 250, LengthUnit::Words)),
             QStringLiteral("This report is over the limit (251 of 250 words). Copy it anyway?"));
    // These are the edges of the grouping: zero still prints a digit, 999 is the largest number
    // without a separator, and 100000 has a full leading group that must not gain a separator in
    // front.
    QCOMPARE(QString::fromStdString(WithThousands(0)), QStringLiteral("0"));
    QCOMPARE(QString::fromStdString(WithThousands(999)), QStringLiteral("999"));
    QCOMPARE(QString::fromStdString(WithThousands(100000)), QStringLiteral("100,000"));
}

void TestComposeAids::lengthColoursReadable() {
    QStatusBar bar;
    // The colours are chosen for a given background, so light and dark ones are both tried. The
    // first entry comes from the palette of the machine that runs the test, which means the set
    // can differ between platforms.
    const QList<QColor> backgrounds = {
        bar.palette().color(QPalette::Window), // this platform's status bar
        QColor(Qt::white),
        QColor(0xef, 0xef, 0xef),
        QColor(0xf0, 0xf0, 0xf0),
        QColor(0xd4, 0xd0, 0xc8),
        QColor(0x35, 0x35, 0x35), // dark desktop themes
        QColor(0x1e, 0x1e, 0x1e),
    };
    for (const QColor& background : backgrounds) {
        const QColor amber = LengthStateColour(LengthState::Amber, background);
        const QColor red = LengthStateColour(LengthState::Red, background);
        // 4.5 is the floor for both colours on each background in the list. The background's name
        // is printed on failure, as the loop would otherwise not tell which one was too close.
        QVERIFY2(ContrastRatio(amber, background) >= 4.5, qPrintable(background.name()));
        QVERIFY2(ContrastRatio(red, background) >= 4.5, qPrintable(background.name()));
        // Adjusting each colour for contrast could push the two together, so they must still
        // differ on the same background.
        QVERIFY(amber != red);
        // Amber looks amber: more red than blue, more green than blue.
        QVERIFY(amber.red() > amber.blue() && amber.green() > amber.blue());
        QVERIFY(red.red() > red.green() && red.red() > red.blue());
    }
    // An invalid colour is the answer for the normal state, meaning there is no colour to apply.
    // The panel test below checks that a label then shows its own text colour.
    QVERIFY(!LengthStateColour(LengthState::Normal, Qt::white).isValid());
    // Black on white is the top of the WCAG contrast scale: (1.0 + 0.05) / (0.0 + 0.05) = 21. This
    // anchors the scale on which the 4.5 above is measured.
    QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
}

void TestComposeAids::lengthPanels() {
    QStatusBar bar;
    // The labels are children of the status bar, which deletes them when it leaves scope.
    auto* characters = new QLabel(&bar);
    auto* words = new QLabel(&bar);
    bar.addWidget(characters);
    bar.addWidget(words);
    // Both colours are read before the first status is shown, because showing one changes the
    // label's palette. Read later, they could not prove that the original look comes back.
    const QColor ownText = characters->palette().color(QPalette::WindowText);
    const QColor background = characters->palette().color(QPalette::Window);

    // 950 of 1,000 is 95%, so the characters panel turns amber and bold while the words panel must
    // stay as it was.
    ShowLengthStatus(characters, words, MakeLengthStatus(950, 170, 1000, LengthUnit::Characters));
    QCOMPARE(characters->text(), QStringLiteral("Characters = 950 / 1,000"));
    QCOMPARE(words->text(), QStringLiteral("Words = 170"));
    QCOMPARE(characters->palette().color(QPalette::WindowText),
             LengthStateColour(LengthState::Amber, background));
    QVERIFY(characters->font().bold());
    QCOMPARE(words->palette().color(QPalette::WindowText), ownText);

    // Goes from amber straight to red with no normal state in between, so the new colour has to
    // replace the old one.
    ShowLengthStatus(characters, words, MakeLengthStatus(1012, 170, 1000, LengthUnit::Characters));
    QCOMPARE(characters->palette().color(QPalette::WindowText),
             LengthStateColour(LengthState::Red, background));

    // The limit moves to words: the characters panel gets its own look back.
    ShowLengthStatus(characters, words, MakeLengthStatus(1012, 201, 200, LengthUnit::Words));
    // The panel that lost the limit must drop everything the limit gave it: the "/ 1,000", the
    // separator in its own count, the colour and the bold type. The words panel takes on the red
    // in the same call.
    QCOMPARE(characters->text(), QStringLiteral("Characters = 1012"));
    QCOMPARE(words->text(), QStringLiteral("Words = 201 / 200"));
    QCOMPARE(characters->palette().color(QPalette::WindowText), ownText);
    QVERIFY(!characters->font().bold());
    QCOMPARE(words->palette().color(QPalette::WindowText),
             LengthStateColour(LengthState::Red, background));

    // With the limit gone altogether, the words panel is restored too, although 201 was red a
    // moment before.
    ShowLengthStatus(characters, words, MakeLengthStatus(1012, 201, 0, LengthUnit::Words));
    QCOMPARE(words->text(), QStringLiteral("Words = 201"));
    QCOMPARE(words->palette().color(QPalette::WindowText), ownText);
    QVERIFY(!words->font().bold());
}

// ---- preview -------------------------------------------------------------------------------

void TestComposeAids::preview_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Gender>("gender");
    QTest::addColumn<QStringList>("theyWords"); // their, they, them; empty for the defaults
    QTest::addColumn<QString>("report");        // the report the comment would join
    QTest::addColumn<bool>("extraSpace");
    QTest::addColumn<QString>("expected");

    const QStringList defaults;
    QTest::newRow("male") << "^ has worked hard and ~ effort shows."
                          << "Sam" << Gender::Male << defaults << "" << false
                          << "He has worked hard and his effort shows.";
    QTest::newRow("female") << "# is a pleasure to teach. ~ homework is always neat."
                            << "Amy" << Gender::Female << defaults << "" << false
                            << "Amy is a pleasure to teach. Her homework is always neat.";
    // The verb must agree even when an adverb stands between it and the pronoun: "^ always
    // listens" becomes "They always listen". "^'s been" has to be read as "has been" to give
    // "they've", and "*self" becomes "themselves" rather than "themself".
    QTest::newRow("they, verbs agree") << "^ always listens and ^'s been kind to *self."
                                       << "Alex" << Gender::They << defaults << "" << false
                                       << "They always listen and they've been kind to themselves.";
    QTest::newRow("they, is and has") << "^ is kind and ^ has tried hard; ~ work shows it."
                                      << "Alex" << Gender::They << defaults << "" << false
                                      << "They are kind and they have tried hard; their work "
                                         "shows it.";
    // The list is in the order their, they, them, so "^" takes "xe", "~" takes "xyr" and "*self"
    // is built from "xem" as "xemselves". Verbs agree as they do for the default words, and the
    // pronoun that opens the sentence still gets its capital.
    QTest::newRow("they, own words") << "^ tries ~ best for *self."
                                     << "Alex" << Gender::They << QStringList{"xyr", "xe", "xem"}
                                     << "" << false << "Xe try xyr best for xemselves.";
    // The preview depends on how the report ends. After "Sam reads," the comment carries on the
    // sentence and begins in lower case, while after a full stop or a line break it begins with a
    // capital.
    QTest::newRow("after a comma, no capital") << "~ reading has improved."
                                               << "Sam" << Gender::Male << defaults << "Sam reads,"
                                               << false << "his reading has improved.";
    QTest::newRow("after a full stop, extra space, no spaces shown")
        << "~ reading has improved."
        << "Sam" << Gender::Male << defaults << "Sam reads." << true << "His reading has improved.";
    QTest::newRow("after a line break") << "^ should read more."
                                        << "Sam" << Gender::Male << defaults << "Sam reads.\n"
                                        << false << "He should read more.";
}

void TestComposeAids::preview() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(Gender, gender);
    QFETCH(QStringList, theyWords);
    QFETCH(QString, report);
    QFETCH(bool, extraSpace);
    QFETCH(QString, expected);

    StudentExpansion s = Student(name, gender);
    // The they-words are replaced only when a row supplies them, so the other rows check the
    // defaults of the expansion itself.
    if (!theyWords.isEmpty())
        s.they = {theyWords[0].toStdString(), theyWords[1].toStdString(),
                  theyWords[2].toStdString()};
    s.extraSpace = extraSpace ? kExtraSpaceOn : kExtraSpaceOff;
    s.reportEmpty = report.isEmpty();
    // Taking the last character of an empty string is not allowed, hence the guard. An empty
    // report is marked by its own flag as well as by the zero character.
    s.lastChar = report.isEmpty() ? '\0' : report.back().toLatin1();
    QCOMPARE(PreviewText(line, s), expected);
}

void TestComposeAids::previewNeedsStudent_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Gender>("gender");
    // Both a name and a gender are required, and a name made of blanks counts as none.
    QTest::newRow("no name") << "" << Gender::Male;
    QTest::newRow("blank name") << "   " << Gender::Female;
    QTest::newRow("no gender") << "Sam" << Gender::None;
    QTest::newRow("neither") << "" << Gender::None;
}

void TestComposeAids::previewNeedsStudent() {
    QFETCH(QString, name);
    QFETCH(Gender, gender);
    // The comment contains only the name shortcut, yet the row with a name and no gender still
    // expects the request for both. The preview does not work out which of the two a particular
    // comment needs.
    QCOMPARE(PreviewText(QStringLiteral("# works hard."), Student(name, gender)),
             QStringLiteral("Enter a name and gender to preview"));
}

void TestComposeAids::previewIsPlainAndShort() {
    // The preview text itself is not escaped, so tags and ampersands in a comment come through
    // unchanged around the expanded shortcuts.
    const QString shown = PreviewText(QStringLiteral("<b>#</b> & <i>~</i>"),
                                      Student(QStringLiteral("Sam"), Gender::Male));
    QCOMPARE(shown, QStringLiteral("<b>Sam</b> & <i>his</i>"));
    // The tooltip's markup shows the text as it is, tags and all.
    QTextDocument doc;
    // Reading the markup back through a rich text document shows whether the escaping worked. Tags
    // left unescaped would be taken as formatting and vanish from the plain text.
    doc.setHtml(PlainToolTip(shown));
    QCOMPARE(doc.toPlainText(), shown);

    // The full expansion would be "Sam " and 5000 letters, 5004 characters in all. The preview
    // keeps 1000 of them and adds one ellipsis character, which gives the 1001 checked below.
    const QString longLine = QStringLiteral("# ") + QString(5000, QLatin1Char('a'));
    const QString cut = PreviewText(longLine, Student(QStringLiteral("Sam"), Gender::Male));
    QCOMPARE(cut.size(), 1001);
    QVERIFY(cut.startsWith(QStringLiteral("Sam aaa")));
    QCOMPARE(cut.back(), QChar(0x2026));
}

// ---- name check ----------------------------------------------------------------------------

void TestComposeAids::nameCheckQuestion() {
    // Each finding holds its kind, the word as found and, for another student, the full name. The
    // question quotes only the word, so "Ben Smith" does not appear in it, and the sentences
    // follow the order of the findings.
    const std::vector<NameFinding> findings = {
        {NameFindingKind::OtherStudent, "Ben", "Ben Smith"},
        {NameFindingKind::OtherPronoun, "his", ""},
    };
    QCOMPARE(NameCheckQuestion(findings, QStringLiteral("Amelia"), Gender::Female),
             QStringLiteral("Mentions Ben (another student). Uses 'his' (Amelia is Female)."));
    // The name in the finding is a std::string while the student's is a QString, so this also
    // checks that an accented letter survives the conversion.
    QCOMPARE(NameCheckQuestion({{NameFindingKind::NameMissing, "Zo\u00EB", ""}},
                               QStringLiteral("Zo\u00EB"), Gender::Female),
             QStringLiteral("Does not mention Zo\u00EB."));
}

void TestComposeAids::nameCheckAsks_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<Gender>("gender");
    QTest::addColumn<QString>("question"); // empty: nothing asked
    QTest::addColumn<bool>("answer");      // Copy Anyway
    QTest::addColumn<bool>("copies");

    // One text triggers two findings. "Ben" matches a classmate, and "His" does not fit a female
    // student; it is quoted in lower case although the report has it with a capital.
    const QString slip = QStringLiteral("Amelia helped Ben. His work is neat.");
    const QString said = QStringLiteral("Mentions Ben (another student). Uses 'his' (Amelia is "
                                        "Female).");
    // Nothing is asked here, so the report may be copied at once and the false in the answer
    // column goes unused.
    QTest::newRow("clean report asks nothing")
        << "Amelia works hard. She is kind." << Gender::Female << "" << false << true;
    QTest::newRow("copy anyway") << slip << Gender::Female << said << true << true;
    QTest::newRow("go back") << slip << Gender::Female << said << false << false;
    QTest::newRow("they report with a gendered pronoun")
        << "Amelia tries hard. She is kind." << Gender::They
        << "Uses 'she' (Amelia uses they/them)." << false << false;
}

void TestComposeAids::nameCheckAsks() {
    QFETCH(QString, report);
    QFETCH(Gender, gender);
    QFETCH(QString, question);
    QFETCH(bool, answer);
    QFETCH(bool, copies);

    ScriptedPrompts prompts;
    // An answer is queued only when a question is expected. If the question is then not asked, the
    // answer is left over and the last check of the test fails.
    if (!question.isEmpty())
        prompts.Push(answer);
    // The student is on the class list too, under her full name. The row with the clean report
    // shows that her own first name is not taken for a classmate's.
    const QStringList classList = {QStringLiteral("Amelia Jones"), QStringLiteral("Ben Smith")};
    QCOMPARE(ConfirmNamesAndPronouns(prompts, nullptr, report, QStringLiteral("Amelia"), gender,
                                     classList),
             copies);
    QCOMPARE(prompts.Texts(QStringLiteral("choice")),
             question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(prompts.lastButtons,
                 (QStringList{QStringLiteral("&Copy Anyway"), QStringLiteral("&Go Back")}));
        // Go Back is the default, so a careless Enter leads back to the report instead of copying
        // it.
        QCOMPARE(prompts.ShownList().last().defaultButton, QStringLiteral("&Go Back"));
    }
    QVERIFY(prompts.AllAnswersUsed());
}

// ---- search --------------------------------------------------------------------------------

void TestComposeAids::searchFold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("case") << "Hard WORK"
                          << "hard work";
    QTest::newRow("accents") << "\u00C9l\u00E8ve appliqu\u00E9e"
                             << "eleve appliquee";
    // The same word as above, typed as letters followed by combining accents. Both spellings must
    // fold to the same text, or a query would find a comment only when the two were typed the same
    // way.
    QTest::newRow("decomposed accent") << "e\u0301le\u0300ve"
                                       << "eleve";
    // Only case and accents are folded, so the sharp s stays one letter and is not spelled out as
    // "ss".
    QTest::newRow("German") << "\u00DCBUNG gr\u00F6\u00DFer"
                            << "ubung gro\u00DFer";
    QTest::newRow("Greek") << "\u039F\u03BB\u03B1"
                           << "\u03BF\u03BB\u03B1";
    // A no-break space, a tab and an em space each become one plain space. Splitting a query into
    // words relies on this.
    QTest::newRow("any space") << "a\u00A0b\tc\u2003d"
                               << "a b c d";
    // Shortcut characters survive folding, which lets a query such as "~ effort" find a comment by
    // the way it is written.
    QTest::newRow("shortcuts stay") << "#~^*<>"
                                    << "#~^*<>";
    // Its accent removed, it would become a shortcut character.
    QTest::newRow("not less than keeps its mark") << "a\u226Eb"
                                                  << "a\u226Eb";
}

void TestComposeAids::searchFold() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(CommentSearch::Fold(text), folded);
}

void TestComposeAids::search_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Gender>("gender");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Places>("places");

    const QString sam = QStringLiteral("Sam");
    // Places are section and line, both from zero, in the bank built by Sections.
    QTest::newRow("one word") << sam << Gender::Male << "excellent" << Places{{0, 1}};
    QTest::newRow("words in any order") << sam << Gender::Male << "term hard" << Places{{0, 0}};
    QTest::newRow("part of a word") << sam << Gender::Male << "harde" << Places{{2, 1}};
    QTest::newRow("case ignored") << sam << Gender::Male << "EXCELLENT" << Places{{0, 1}};
    QTest::newRow("accents ignored") << sam << Gender::Male << "eleve tres" << Places{{1, 1}};
    QTest::newRow("accents in the query") << sam << Gender::Male << "CAF\u00C9" << Places{{2, 2}};
    QTest::newRow("the name as expanded") << sam << Gender::Male << "sam polite" << Places{{1, 0}};
    // Section titles are not searched. The first comment has "his" inside "this" and stands under
    // the title Effort, yet only {0, 1} is expected, where "effort" is in the comment itself.
    QTest::newRow("gender words as expanded")
        << sam << Gender::Male << "his effort" << Places{{0, 1}};
    QTest::newRow("female words") << "Amy" << Gender::Female << "her handwriting" << Places{{2, 1}};
    // The written comment has "*self", so "himself" exists only once the shortcut is expanded, and
    // the match runs across the point where the shortcut ended.
    QTest::newRow("across a shortcut's end") << sam << Gender::Male << "himself" << Places{{1, 2}};
    QTest::newRow("name and what follows it") << sam << Gender::Male << "sam's" << Places{{1, 3}};
    QTest::newRow("verbs agreed for they")
        << "Alex" << Gender::They << "they try" << Places{{0, 2}};
    QTest::newRow("they've") << "Alex" << Gender::They << "they've" << Places{{1, 3}};
    QTest::newRow("themselves") << "Alex" << Gender::They << "themselves" << Places{{1, 2}};
    // The expansion reads "They try", so this row can match only through the written form.
    // Together with "they try" above it shows that both forms of one comment are searched.
    QTest::newRow("as written for they") << "Alex" << Gender::They << "tries" << Places{{0, 2}};
    QTest::newRow("shortcut as written") << sam << Gender::Male << "~ effort" << Places{{0, 1}};
    QTest::newRow("no student, as written only") << "" << Gender::None << "# has" << Places{{0, 0}};
    // A name without a gender is not enough to expand with, so the name is found nowhere in the
    // bank.
    QTest::newRow("no student, no name") << sam << Gender::None << "sam" << Places{};
    QTest::newRow("nothing") << sam << Gender::Male << "zebra" << Places{};
    QTest::newRow("empty query") << sam << Gender::Male << "" << Places{};
    QTest::newRow("blank query") << sam << Gender::Male << "  \t " << Places{};
}

void TestComposeAids::search() {
    QFETCH(QString, name);
    QFETCH(Gender, gender);
    QFETCH(QString, query);
    QFETCH(Places, places);

    CommentSearch search;
    // The student is set before the bank here and after it in the tests below. Both orders have to
    // work.
    search.SetStudent(Student(name, gender));
    search.SetSections(Sections());
    QCOMPARE(PlacesOf(search.Results(query)), places);
    // Checks the written-out places against the definition too, so a slip in the table shows up as
    // a disagreement between the two. Asking the same query a second time must also give the same
    // answer.
    QCOMPARE(PlacesOf(search.Results(query)), Reference(Sections(), Student(name, gender), query));
}

void TestComposeAids::searchResultsInSectionOrder() {
    CommentSearch search;
    search.SetSections(Sections());
    search.SetStudent(Student(QStringLiteral("Sam"), Gender::Male));
    const std::vector<SearchResult> r = search.Results(QStringLiteral("hard"));
    // The last match comes from "harder", since a query word may be any part of a word. Matches
    // follow the bank's order and are not ranked by how well they fit.
    QCOMPARE(PlacesOf(r), (Places{{0, 0}, {0, 2}, {2, 1}}));
    QCOMPARE(r[0].title, QStringLiteral("Effort"));
    QCOMPARE(r[0].text, QStringLiteral("Sam has worked hard this term."));
    QCOMPARE(r[1].text, QStringLiteral("He tries hard in lessons."));
    QCOMPARE(r[2].title, QStringLiteral("Targets"));
    QCOMPARE(r[2].text, QStringLiteral("He needs to work harder at his handwriting."));

    // Without a student the comments are shown as written.
    search.SetStudent(Student(QString(), Gender::Male));
    // The title and place stay the same, but the text falls back to the written comment, shortcuts
    // included. A gender without a name does not count as a student.
    QCOMPARE(search.Results(QStringLiteral("hard"))[0].text,
             QStringLiteral("# has worked hard this term."));
}

void TestComposeAids::searchNarrowsAndWidens() {
    CommentSearch search;
    search.SetSections(Sections());
    const StudentExpansion sam = Student(QStringLiteral("Sam"), Gender::Male);
    search.SetStudent(sam);
    // Typed a character at a time, then taken back, then changed in the middle: every step
    // gives what a fresh search gives.
    const QStringList steps = {"h",       "ha",     "har",   "hard",     "hard ", "hard w",
                               "hard wo", "hard w", "hard ", "hard",     "har",   "ha",
                               "h",       "",       "he",    "he t",     "she t", "s",
                               "sa",      "sam",    "sam ",  "sam hard", "sam"};
    for (const QString& q : steps) {
        // One search lives through all the steps while a new one is made for each, so anything the
        // first carries over from an earlier query would show as a difference. The empty step
        // matters most: it has no matches, yet "he" after it must be looked for in the whole bank
        // again.
        CommentSearch fresh;
        fresh.SetSections(Sections());
        fresh.SetStudent(sam);
        QCOMPARE(PlacesOf(search.Results(q)), PlacesOf(fresh.Results(q)));
        QCOMPARE(PlacesOf(search.Results(q)), Reference(Sections(), sam, q));
    }
    // The narrowing keeps to the matches: "ha" has more than "hard".
    QVERIFY(search.Results(QStringLiteral("ha")).size() >
            search.Results(QStringLiteral("hard")).size());
}

void TestComposeAids::searchFollowsStudentAndBank() {
    CommentSearch search;
    search.SetSections(Sections());
    search.SetStudent(Student(QStringLiteral("Sam"), Gender::Male));
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("sam pol"))), (Places{{1, 0}}));
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("he tries"))), (Places{{0, 2}}));
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("his effort"))), (Places{{0, 1}}));

    // Another student: the same queries read the new name and words.
    search.SetStudent(Student(QStringLiteral("Ben"), Gender::Female));
    // The same query matched a moment ago, so an answer kept from the previous student would be
    // caught here. The pair "his effort" and "her effort" below does the same for the gender
    // words.
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("sam pol"))), Places{});
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("ben pol"))), (Places{{1, 0}}));
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("she tries"))), (Places{{0, 2}}));
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("his effort"))), Places{});
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("her effort"))), (Places{{0, 1}}));
    QCOMPARE(search.Results(QStringLiteral("ben pol"))[0].text,
             QStringLiteral("Ben is a polite and helpful member of the class."));

    // A new bank replaces the old.
    search.SetSections({{QStringLiteral("Only"), {QStringLiteral("# sings well.")}}});
    // Comments are counted, not sections, and nothing of the old bank remains in the count.
    QCOMPARE(search.CommentCount(), 1);
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("ben pol"))), Places{});
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("ben sing"))), (Places{{0, 0}}));
    // An empty bank is allowed and simply has no matches.
    search.SetSections({});
    QCOMPARE(PlacesOf(search.Results(QStringLiteral("ben"))), Places{});
}

void TestComposeAids::searchMatchesItsDefinition_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Gender>("gender");
    // When given, the list must hold ten entries, because the test copies exactly that many by
    // index.
    QTest::addColumn<QStringList>("words"); // ten shortcut words; empty for the defaults
    QTest::addColumn<QStringList>("they");  // their, they, them; empty for the defaults

    const QStringList none;
    QTest::newRow("male") << "Sam" << Gender::Male << none << none;
    QTest::newRow("female, accented name") << "Zo\u00EB" << Gender::Female << none << none;
    QTest::newRow("they") << "Alex" << Gender::They << none << none;
    QTest::newRow("they, own words")
        << "Alex" << Gender::They << none << QStringList{"xyr", "xe", "xem"};
    // Words that hold other shortcuts, nothing at all, a trailing space or a capital.
    QTest::newRow("odd words") << "Sam Lee" << Gender::Male
                               << QStringList{"#'s", "her", "",         "she",  "Him ",
                                              "her", "son", "daughter", "boy~", "girl"}
                               << none;
    // Without a gender no comment can be expanded, so for this row the whole run checks matching
    // on the written text alone.
    QTest::newRow("no gender") << "Sam" << Gender::None << none << none;
}

void TestComposeAids::searchMatchesItsDefinition() {
    QFETCH(QString, name);
    QFETCH(Gender, gender);
    QFETCH(QStringList, words);
    QFETCH(QStringList, they);

    StudentExpansion student = Student(name, gender);
    if (!words.isEmpty())
        for (int i = 0; i < 10; ++i)
            student.words.words[static_cast<std::size_t>(i)] = words[i].toStdString();
    if (!they.isEmpty())
        student.they = {they[0].toStdString(), they[1].toStdString(), they[2].toStdString()};

    const std::vector<SearchSection> sections = Sections();
    CommentSearch search;
    search.SetSections(sections);
    search.SetStudent(student);

    // Queries cut from the comments as written and as expanded, typed a character at a time
    // with the odd character taken back: every step agrees with the definition.
    QStringList texts;
    // Collects each comment as written and, where the student allows it, as expanded. Queries cut
    // from both kinds are likely to match something, which random letters would seldom do.
    for (const SearchSection& s : sections)
        for (const QString& line : s.lines) {
            texts << line;
            if (const auto e = student.Expand(line))
                texts << *e;
        }
    // The fixed seed repeats the same queries from run to run. They may still differ between
    // standard libraries, since the mapping of uniform_int_distribution is left to the
    // implementation.
    std::mt19937 rng(11);
    // Gives a number from 0 to n - 1, so n must be at least 1. The list of texts and each text in
    // it are non-empty, which the calls below depend on.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int checked = 0;
    // Words that run across where a shortcut stood, an empty one included ("x^y" with no word).
    const QStringList across = {"xy",        "asam",  "lee'sb",   "himself",  "him self",
                                "sam's",     "zoe's", "they try", "they've",  "themselves",
                                "xemselves", "boy~",  "a boy",    "e's been", "lee's read"};
    // Each word is asked for prefix by prefix, as if typed. Moving on to the next word drops back
    // to a single letter, so the search must also cope with a query that does not extend the last
    // one.
    for (const QString& query : across)
        for (int n = 1; n <= query.size(); ++n) {
            QCOMPARE(PlacesOf(search.Results(query.left(n))),
                     Reference(sections, student, query.left(n)));
            ++checked;
        }
    for (int round = 0; round < 150; ++round) {
        QString query;
        // Makes one or two pieces, each put in front of what is already there with a space
        // between. Pieces "abc" and then "de" give "de abc", so the query's words need not come in
        // the order of any comment. A piece cut near the end of a text is shorter than asked for,
        // but has at least one character.
        for (int part = 0, parts = 1 + pick(2); part < parts; ++part) {
            const QString& text = texts[pick(static_cast<int>(texts.size()))];
            const int from = pick(static_cast<int>(text.size()));
            const int length = 1 + pick(8);
            query = text.mid(from, length) + (part ? QStringLiteral(" ") : QString()) + query;
        }
        QString typed;
        for (const QChar c : query) {
            typed += c;
            // About one character in six is dropped again before the search is asked. That step
            // repeats the previous query, or asks an empty one at the start, and later characters
            // join on without the dropped one.
            if (pick(6) == 0)
                typed.chop(1);
            QCOMPARE(PlacesOf(search.Results(typed)), Reference(sections, student, typed));
            ++checked;
        }
    }
    // Guards against loops that run almost empty. The prefixes account for 98 checks and each of
    // the 150 rounds adds at least one, so the rest must come from queries longer than a single
    // character.
    QVERIFY(checked > 300);
}

// ---- search bar ----------------------------------------------------------------------------

namespace {

// The search is declared before the bar because the bar is built on it and must be destroyed
// first. The bank and the student are set after the bar exists, so the bar has to read them when a
// query is typed, not when it is constructed.
struct BarFixture {
    CommentSearch search;
    SearchBar bar{search, nullptr};

    BarFixture() {
        search.SetSections(Sections());
        search.SetStudent(Student(QStringLiteral("Sam"), Gender::Male));
        bar.resize(400, 300);
    }
    // Row of the current result, or -1 when the list has none.
    int Current() const { return bar.SearchResults->currentIndex().row(); }
};

} // namespace

void TestComposeAids::searchBarTyping() {
    BarFixture f;
    // The spies are attached before the bar opens and keep counting through the whole test, so the
    // counts below are running totals.
    QSignalSpy shown(&f.bar, &SearchBar::resultsShown);
    QSignalSpy cleared(&f.bar, &SearchBar::cleared);
    QVERIFY(!f.bar.isVisible());

    f.bar.Open();
    QVERIFY(f.bar.isVisible());
    QVERIFY(!f.bar.SearchResults->isVisible());
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("hard"));
    QCOMPARE(shown.count(), 1); // once, not once per key
    QVERIFY(f.bar.SearchResults->isVisible());
    QCOMPARE(f.bar.ResultCount(), 3);
    // The first match becomes current by itself, so Enter can choose it without an arrow key.
    QCOMPARE(f.Current(), 0);
    // Each row's text is the section title, a line break and the comment as expanded for the
    // student.
    QCOMPARE(f.bar.SearchResults->model()->index(0, 0).data().toString(),
             QStringLiteral("Effort\nSam has worked hard this term."));
    QCOMPARE(f.bar.SearchResults->model()->index(2, 0).data().toString(),
             QStringLiteral("Targets\nHe needs to work harder at his handwriting."));

    // Narrowing an existing query changes the list but is not a new start, so neither signal may
    // fire.
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral(" term"));
    QCOMPARE(f.bar.ResultCount(), 1);
    QCOMPARE(cleared.count(), 0);

    // Emptying the box gives the tabs back; typing again takes them once more.
    f.bar.SearchEdit->selectAll();
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Backspace);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!f.bar.SearchResults->isVisible());
    QCOMPARE(f.bar.ResultCount(), 0);
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("  "));
    QCOMPARE(shown.count(), 1); // blanks are no query
    // The blanks stay in the box, which now holds "  zz". Only with the first visible character
    // does the bar count as having a query again.
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("zz"));
    QCOMPARE(shown.count(), 2);
    QVERIFY(f.bar.SearchResults->isVisible()); // shown with no match too: the views are not
    QCOMPARE(f.bar.ResultCount(), 0);

    // Esc closes the bar, empties it and gives the tabs back.
    QSignalSpy closed(&f.bar, &SearchBar::closed);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    // Escape counts as clearing because a query was still in the box. The total rises from one to
    // two, along with the single signal for closing.
    QCOMPARE(cleared.count(), 2);
    QVERIFY(!f.bar.isVisible());
    QVERIFY(f.bar.SearchEdit->text().isEmpty());

    // Opened again, the box takes the keys at once.
    f.bar.Open();
    QVERIFY(f.bar.isVisible());
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("polite"));
    QCOMPARE(f.bar.ResultCount(), 1);
    QCOMPARE(shown.count(), 3);
}

// All keys are sent to the edit box, which keeps the focus while the arrow and page keys move
// through the list. The three matches for "hard" are rows 0 to 2, with the places {0, 0}, {0, 2}
// and {2, 1}.
void TestComposeAids::searchBarKeys() {
    BarFixture f;
    QSignalSpy chosen(&f.bar, &SearchBar::commentChosen);
    f.bar.Open();
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("hard"));
    QCOMPARE(f.Current(), 0);

    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Up); // stays on the first
    QCOMPARE(f.Current(), 0);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Down);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Down);
    QCOMPARE(f.Current(), 2);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Down); // stays on the last
    QCOMPARE(f.Current(), 2);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Up);
    QCOMPARE(f.Current(), 1);
    QCOMPARE(f.bar.SearchEdit->text(), QStringLiteral("hard")); // the keys did not type

    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    // The signal carries the section and the line within it, not the row of the list. Row 1 is the
    // second match, so 0 and 2 are expected.
    QCOMPARE(chosen.at(0).at(0).toInt(), 0);
    QCOMPARE(chosen.at(0).at(1).toInt(), 2);

    QTest::keyClick(f.bar.SearchEdit, Qt::Key_PageDown);
    QCOMPARE(f.Current(), 2);
    // Return above and the keypad's Enter here are separate key codes in Qt, so both are tried.
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Enter);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).toInt(), 2);
    QCOMPARE(chosen.at(1).at(1).toInt(), 1);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_PageUp);
    QCOMPARE(f.Current(), 0);

    // Nothing found: Enter chooses nothing.
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("zebra"));
    QCOMPARE(f.bar.ResultCount(), 0);
    QTest::keyClick(f.bar.SearchEdit, Qt::Key_Return);
    QCOMPARE(chosen.count(), 2);
}

void TestComposeAids::searchBarClickAndRefresh() {
    BarFixture f;
    QSignalSpy chosen(&f.bar, &SearchBar::commentChosen);
    f.bar.show();
    // A click needs a window that is laid out and on screen, since the row's rectangle is taken
    // from the real layout. The tests that only send keys do without this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&f.bar));
    f.bar.Open();
    QTest::keyClicks(f.bar.SearchEdit, QStringLiteral("polite"));
    QCOMPARE(f.bar.ResultCount(), 1);
    QListView* list = f.bar.SearchResults;
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // The row's rectangle is in the coordinates of the viewport, so the click goes there and not
    // to the list view itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);
    QCOMPARE(chosen.at(0).at(1).toInt(), 0);
    // The bar translates a list row to the same section and line that the signal carried.
    QCOMPARE(f.bar.SectionAt(0), 1);
    QCOMPARE(f.bar.LineAt(0), 0);

    // The student changes: the list reads the new name at once.
    f.search.SetStudent(Student(QStringLiteral("Ben"), Gender::Male));
    // Refresh runs the query still in the box against the changed search, so nothing has to be
    // typed again.
    f.bar.Refresh();
    QCOMPARE(list->model()->index(0, 0).data().toString(),
             QStringLiteral("Attitude\nBen is a polite and helpful member of the class."));
    // A new bank: the same query finds in it.
    f.search.SetSections({{QStringLiteral("New"), {QStringLiteral("A polite reply.")}}});
    f.bar.Refresh();
    QCOMPARE(f.bar.ResultCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("New\nA polite reply."));
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the definition. Without that include the meta-object code would be missing when linking.
QUILLON_GUI_TEST_MAIN(TestComposeAids)
#include "test_compose_aids.moc"

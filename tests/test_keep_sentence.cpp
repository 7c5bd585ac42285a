// Keeping a sentence from a report as a comment line: the student's name and pronouns become
// the shortcut characters, and the line expands back to the sentence for the same student.
#include "bank/keep_sentence.h"
#include "compose/agreement.h"
#include "compose/expand.h"

#include <QTest>

using namespace quillon;

// Lets Gender be the type of a test data column. The macro has to stand outside every namespace
// and name the type in full.
Q_DECLARE_METATYPE(quillon::Gender)

namespace {

// toStdString gives UTF-8, so names with accents reach the code under test as several bytes for
// one letter.
std::string Std(const QString& s) {
    return s.toStdString();
}

} // namespace

// Each test builds its own student or text, so none depends on another having run. The functions
// tested take and return plain strings and positions.
class TestKeepSentence : public QObject {
    Q_OBJECT
  private slots:
    void generalised_data();
    void generalised();
    void classKnowsOtherNames();
    void ownShortcutWords();
    void sentenceAt_data();
    void sentenceAt();
};

void TestKeepSentence::generalised_data() {
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Gender>("gender");
    QTest::addColumn<QString>("line");
    // The line expanded for the same student is the sentence again (the name box holds the
    // name as the sentence writes it).
    QTest::addColumn<bool>("expandsBack");

    // Rows expect the way back to work unless they end in false. The literals are read as UTF-8
    // because some hold a curly apostrophe or an accented letter.
    const auto row = [](const char* tag, const char* sentence, const char* name, Gender g,
                        const char* line, bool back = true) {
        QTest::newRow(tag) << QString::fromUtf8(sentence) << QString::fromUtf8(name) << g
                           << QString::fromUtf8(line) << back;
    };
    // Each gender.
    row("he", "Tom works hard and his homework is always on time; I am proud of him.", "Tom",
        Gender::Male, "# works hard and ~ homework is always on time; I am proud of *.");
    // "herself" is kept as * followed by "self". The capital of "She" is not stored in the line,
    // so the expansion must put it back at the start of the sentence.
    row("she", "She has pushed herself this term and her effort shows.", "Amelia", Gender::Female,
        "^ has pushed *self this term and ~ effort shows.");
    // "her" answers to two shortcuts, and the word after it decides: "asked her to" and "to her."
    // give *, "her reading" gives ~.
    row("her before a noun is ~, before to or the end is *",
        "I have asked her to read more, and her reading has grown; well done to her.", "Amelia",
        Gender::Female, "I have asked * to read more, and ~ reading has grown; well done to *.");
    // "her feel" looks like "her" before a noun; the verb "helps" in front is what makes it *.
    row("her before a verb after help is *", "Practice helps her feel confident.", "Amelia",
        Gender::Female, "Practice helps * feel confident.");
    // They/them: the verbs go back to the form the expansion makes agree again.
    row("they", "They always listen and they're a pleasure to teach.", "Sam", Gender::They,
        "^ always listens and ^'s a pleasure to teach.");
    // "they have" turns into "^ has" and must come back as "they have"; likewise *self must come
    // back as "themselves".
    row("their, them, themselves", "Their work shows they have pushed themselves; it suits them.",
        "Sam", Gender::They, "~ work shows ^ has pushed *self; it suits *.");
    // Here 's stands for "has", while in "^'s a pleasure" above it stands for "is". The expansion
    // has to tell them apart to give "They've been" and "they're a pleasure".
    row("they've been", "They've been a great help and they try hard.", "Sam", Gender::They,
        "^'s been a great help and ^ tries hard.");
    row("they with negatives", "They don't give up and they aren't afraid to ask.", "Sam",
        Gender::They, "^ doesn't give up and ^ isn't afraid to ask.");
    // Another person's pronouns are not the student's.
    row("someone else's her", "He helped her with her reading.", "Tom", Gender::Male,
        "^ helped her with her reading.");
    // Without a gender both "He" and "she" become ^. One shortcut cannot give back two different
    // words, so generalised() skips the way back for Gender::None.
    row("no gender: both", "He or she should revise.", "Alex", Gender::None,
        "^ or ^ should revise.");
    // Names: whole, first, surname, at the start of a sentence, in a possessive.
    row("full name", "Ben Okafor has improved.", "Ben Okafor", Gender::Male, "# has improved.");
    // # expands to the whole name box, so "Ben has improved" would come back as "Ben Okafor has
    // improved"; hence the false.
    row("first name of a full name", "Ben has improved, and Okafor is a name to watch.",
        "Ben Okafor", Gender::Male, "# has improved, and # is a name to watch.", false);
    row("name at the start of each sentence", "Ava reads widely. Ava writes well.", "Ava",
        Gender::Female, "# reads widely. # writes well.");
    // The apostrophe is kept as it was typed, straight or curly.
    row("possessive", "Amelia's effort is clear in Amelia\u2019s notes.", "Amelia", Gender::Female,
        "#'s effort is clear in #\u2019s notes.");
    // The bare apostrophe becomes 's, so that the line also fits a name such as Amelia. The way
    // back is not asked for.
    row("possessive of a name in s", "James' homework is neat.", "James", Gender::Male,
        "#'s homework is neat.", false);
    // Only the capitalised "Will" is the name; the verb after it stays. Grace is not this student,
    // so neither "Grace" nor "grace" changes.
    row("a name that is a common word", "Will will need to revise, and Grace shows grace.",
        "Will", Gender::Male, "# will need to revise, and Grace shows grace.");
    // The name must be a whole word: "Al" becomes #, but the start of "also" does not.
    row("a name inside other words", "Al also tries hard.", "Al", Gender::Male,
        "# also tries hard.");
    row("a name with accents", "Zo\u00eb has grown in confidence.", "Zo\u00eb", Gender::Female,
        "# has grown in confidence.");
}

void TestKeepSentence::generalised() {
    QFETCH(QString, sentence);
    QFETCH(QString, name);
    QFETCH(Gender, gender);
    QFETCH(QString, line);
    QFETCH(bool, expandsBack);
    SentenceStudent student;
    student.name = Std(name);
    student.gender = gender;
    // The agreement rules are handed over with the student. The other tests leave this member as
    // constructed, and ownShortcutWords expects "Ze helps" to keep its verb then.
    student.theyAgreement = [](std::string_view line) { return AgreeWithThey(line); };
    const std::string kept = GeneraliseSentence(Std(sentence), student);
    QCOMPARE(QString::fromStdString(kept), line);
    if (expandsBack && gender != Gender::None) {
        // The words and they/them forms must be the ones the sentence was generalised with, or the
        // shortcuts would expand to something else. Extra spacing is off because the comparison is
        // exact.
        const std::string expanded = ExpandShortcuts(kept, student.name, gender, student.words,
                                                     kExtraSpaceOff, "", student.they);
        QCOMPARE(QString::fromStdString(expanded), sentence);
    }
}

// A class writes first names, but knows the student's other names: a sentence naming them so
// is kept with `#` for each.
void TestKeepSentence::classKnowsOtherNames() {
    // The full name must win over its parts: "Benjamin Okafor" gives one #, not two, and "Ben"
    // must not match inside "Benjamin".
    SentenceStudent student;
    student.name = "Ben";
    student.gender = Gender::Male;
    student.otherNames = {"Benjamin Okafor", "Ben Okafor", "Benjamin", "Okafor"};
    QCOMPARE(QString::fromStdString(GeneraliseSentence(
                 "Benjamin Okafor has improved; Okafor's notes show it and Ben is proud.",
                 student)),
             QStringLiteral("# has improved; #'s notes show it and # is proud."));
}

// The teacher's own words for the shortcuts, and they/them words of their own.
void TestKeepSentence::ownShortcutWords() {
    SentenceStudent student;
    student.name = "Ann";
    student.gender = Gender::Female;
    student.words.words[7] = "girl"; // the female word of <
    // Words 6 and 7 are the male and female word of the same shortcut. Ann is female, so "girl" is
    // the one turned into <.
    student.words.words[6] = "boy";
    QCOMPARE(QString::fromStdString(GeneraliseSentence("Ann is a kind girl.", student)),
             QString("# is a kind <."));
    student.gender = Gender::They;
    // The order is possessive, subject, object: "zir" becomes ~, "ze" becomes ^ and "zem" becomes
    // *. The capital in "Ze" does not hinder the match.
    student.they = {"zir", "ze", "zem"};
    QCOMPARE(QString::fromStdString(
                 GeneraliseSentence("Ze helps others and zir work is neat. Thanks to zem!", student)),
             QString("^ helps others and ~ work is neat. Thanks to *!"));
}

// A position lies between characters, as a text cursor does: 0 is before the first, and the text's
// length is after the last.
void TestKeepSentence::sentenceAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("sentence");
    // The first sentence fills positions 0 to 15, the second 16 to 28, with the blank between them
    // in neither.
    const QString two = "Ann works hard. She is kind.";
    QTest::newRow("in the first") << two << 3 << "Ann works hard.";
    QTest::newRow("in the second") << two << 18 << "She is kind.";
    // Position 15 touches the full stop, so it still belongs to the sentence behind it.
    QTest::newRow("just after the first's full stop") << two << 15 << "Ann works hard.";
    QTest::newRow("at the end") << two << int(two.size()) << "She is kind.";
    QTest::newRow("at the start") << two << 0 << "Ann works hard.";
    // The point at index 7 has a digit after it, so the sentence runs on to the stop after "long".
    QTest::newRow("a number is no end") << "It is 3.5 cm long. Next" << 2 << "It is 3.5 cm long.";
    // The line break at index 10 ends the first sentence without a full stop and is in neither
    // result.
    QTest::newRow("a line is an end") << "First line\nSecond line" << 14 << "Second line";
    // The stop is at index 12 and the quote at 13; position 14, just behind the quote, still gives
    // the first sentence.
    QTest::newRow("closing quotes go with it")
        << "He said \"yes.\" Then he left." << 14 << "He said \"yes.\"";
    // Position 11 is the end of the text, behind the blank. No sentence starts there, so the last
    // one is returned, without the blank.
    QTest::newRow("after the last blank") << "Done well. " << 11 << "Done well.";
    QTest::newRow("questions and exclamations")
        << "Is it? It is! Yes." << 9 << "It is!";
}

void TestKeepSentence::sentenceAt() {
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, sentence);
    // Positions are bytes of UTF-8; these texts are ASCII.
    const std::string bytes = Std(text);
    const TextSpan span = SentenceAt(bytes, static_cast<std::size_t>(at));
    // The span runs from begin up to but not including end. The exact comparison also fails if a
    // blank is taken in at either side.
    QCOMPARE(QString::fromStdString(bytes.substr(span.begin, span.end - span.begin)), sentence);
}

// The functions tested here work on strings alone, so no application object is needed.
QTEST_APPLESS_MAIN(TestKeepSentence)
#include "test_keep_sentence.moc"

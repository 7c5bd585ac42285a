/*
 * Pins down how a comment written for one pupil is reworded when "^" becomes "they": verbs that
 * belong to that subject lose their he/she form, and other text stays as typed. Most rows go
 * through Expand, which runs a comment through two expansion functions and insists they give the
 * same text. TheyVerbForm and AgreeWithThey are also called directly, so the verb rule and the
 * rewording step can be checked before any shortcut is replaced. The tests share no state, so they
 * can run alone or in any order.
 */
#include "compose/agreement.h"
#include "compose/expand.h"

#include <QTest>

using namespace quillon;

namespace {

// Looks into the array's own bytes without copying, so the array must outlive the view. The
// callers here pass named arrays or parameters that last through the whole call.
std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// Gives only the text the comment adds, not the report it follows. The name is fixed as "Alex" and
// extra spacing is off, so expected results can be written out literally.
QByteArray Expand(const QByteArray& comment, Gender gender, const QByteArray& report = {},
                  const TheyWords& they = {},
                  const ShortcutTable& words = ShortcutTable::Defaults()) {
    // This call sees the whole report, while the next is told only whether it is empty and what
    // its last byte is. For "Good." that is false and '.'. Equal results show that those two facts
    // are enough to settle the joint.
    const std::string text =
        ExpandShortcuts(View(comment), "Alex", gender, words, kExtraSpaceOff, View(report), they);
    // back() may not be called on an empty array, hence the '\0' passed in its place.
    const std::string after =
        ExpandShortcutsAfter(View(comment), "Alex", gender, words, kExtraSpaceOff, report.isEmpty(),
                             report.isEmpty() ? '\0' : report.back(), they);
    // A difference comes back as the result itself, so the caller's comparison fails and prints
    // the second function's text.
    if (after != text)
        return "ExpandShortcutsAfter differs: " + QByteArray::fromStdString(after);
    return QByteArray::fromStdString(text);
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data to fill its rows. The pairs of names must therefore be kept in step when one is renamed.
class TestAgreement : public QObject {
    Q_OBJECT
  private slots:
    void they_data();
    void they();
    void verbForm_data();
    void verbForm();
    void onlyLettersChange();
    void maleAndFemaleUnchanged_data();
    void maleAndFemaleUnchanged();
};

void TestAgreement::they_data() {
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("result");

    // The report comes last here so that it can be left out, but the columns are filled in the
    // order they were added: comment, report, result. With no report the comment starts the text,
    // which is why most results begin with a capital.
    const auto row = [](const char* name, const char* comment, const char* result,
                        const char* report = "") {
        QTest::newRow(name) << QByteArray(comment) << QByteArray(report) << QByteArray(result);
    };

    // Irregular verbs and their negatives.
    row("is", "^ is a pleasure to teach.", "They are a pleasure to teach.");
    row("was", "^ was absent for much of the term.", "They were absent for much of the term.");
    row("has", "^ has worked hard and ~ effort shows.",
        "They have worked hard and their effort shows.");
    row("does", "^ does ~ homework with care.", "They do their homework with care.");
    row("isn't", "^ isn't always ready to learn.", "They aren't always ready to learn.");
    row("wasn't", "^ wasn't able to attend.", "They weren't able to attend.");
    row("hasn't", "^ hasn't yet handed in ~ project.", "They haven't yet handed in their project.");
    row("doesn't", "^ doesn't give up.", "They don't give up.");
    // The typographic apostrophe is three bytes in UTF-8. A hex escape takes in every hex digit
    // after it, so a letter from a to f straight after \x99 would need the literal split in two;
    // t, s and v do not.
    row("typographic apostrophe", "^ isn\xE2\x80\x99t afraid to ask.",
        "They aren\xE2\x80\x99t afraid to ask.");
    row("does not", "^ does not always listen.", "They do not always listen.");

    // Contractions of the subject.
    row("'s before a noun", "^'s a pleasure to teach.", "They're a pleasure to teach.");
    row("'s before an adjective", "^'s determined to succeed.", "They're determined to succeed.");
    // "'s" stands for "is" or "has", and the word after it decides: been, got, made, done and
    // shown give "'ve". The ending is no guide, since "determined" above looks like a participle
    // and still gives "'re".
    row("'s been", "^'s been a delight this year.", "They've been a delight this year.");
    row("'s got", "^'s got a good ear for music.", "They've got a good ear for music.");
    row("'s made", "^'s made excellent progress.", "They've made excellent progress.");
    row("'s done", "^'s done well.", "They've done well.");
    row("'s shown", "^\xE2\x80\x99s shown real flair.", "They\xE2\x80\x99ve shown real flair.");
    // Both "not" and "always" are passed over to reach "been", which gives "'ve". In the next row
    // the word found past "always" is "cheerful", which gives "'re".
    row("'s with adverbs before a participle", "^'s not always been on time.",
        "They've not always been on time.");
    row("'s with an adverb and an adjective", "^'s always cheerful.", "They're always cheerful.");
    row("'d and 'll agree already", "^'d like to try; ^'ll do well.",
        "They'd like to try; they'll do well.");

    // Regular verbs lose their ending.
    row("tries", "^ tries hard.", "They try hard.");
    row("watches", "^ watches carefully.", "They watch carefully.");
    row("listens", "^ listens well.", "They listen well.");
    // How much is cut depends on the word: "goes" and "misses" lose "es", while "makes" and
    // "organises" lose only "s". "focuses" goes to "focus" although "uses" goes to "use".
    row("goes", "^ goes out of ~ way to help.", "They go out of their way to help.");
    row("misses", "^ misses too many lessons.", "They miss too many lessons.");
    row("fixes", "^ fixes ~ mistakes.", "They fix their mistakes.");
    row("buzzes", "^ buzzes with ideas.", "They buzz with ideas.");
    row("carries", "^ carries out experiments safely.", "They carry out experiments safely.");
    row("plays", "^ plays fairly.", "They play fairly.");
    row("enjoys", "^ enjoys reading.", "They enjoy reading.");
    row("makes", "^ makes good use of ~ time.", "They make good use of their time.");
    row("uses", "^ uses ~ time well.", "They use their time well.");
    row("organises", "^ organises ~ work.", "They organise their work.");
    row("focuses", "^ focuses on the task.", "They focus on the task.");
    row("studies", "^ studies hard.", "They study hard.");
    row("pushes and *self", "^ pushes *self hard.", "They push themselves hard.");
    // Not every "ies" turns into "y": "tries" gives "try", but "ties" gives "tie".
    row("ties", "^ ties ~ ideas together.", "They tie their ideas together.");
    row("needs", "^ needs to revise.", "They need to revise.");
    row("says", "^ says little in class.", "They say little in class.");
    // Irregular forms must match the whole word. "washes" begins with "was" and must still become
    // "wash".
    row("washes, not is", "^ washes up.", "They wash up.");
    // Only the end of a hyphenated word changes, and the second verb is reached through "and".
    row("hyphenated", "^ co-operates well and double-checks ~ work.",
        "They co-operate well and double-check their work.");
    row("at the end of the comment", "We are pleased with how ^ behaves",
        "We are pleased with how they behave");

    // Adverbs between the subject and the verb.
    row("always", "^ always listens carefully.", "They always listen carefully.");
    row("often", "^ often forgets ~ book.", "They often forget their book.");
    row("sometimes", "^ sometimes finds fractions hard.", "They sometimes find fractions hard.");
    row("usually", "^ usually works well.", "They usually work well.");
    row("really", "^ really enjoys art.", "They really enjoy art.");
    row("clearly", "^ clearly understands the topic.", "They clearly understand the topic.");
    row("consistently", "^ consistently produces neat work.",
        "They consistently produce neat work.");
    row("perhaps", "^ perhaps needs more time.", "They perhaps need more time.");
    // The search for the verb passes over a run of adverbs, not just one: "still", "very" and
    // "often" all stand before "forgets".
    row("three adverbs", "^ still very often forgets.", "They still very often forget.");
    row("adverb before is", "^ really is a credit to the school.",
        "They really are a credit to the school.");
    // Spacing is kept exactly: three spaces before "always" and two after it come out the same.
    row("several spaces", "^   always  tries.", "They   always  try.");

    // Verbs joined to the first.
    row("and", "^ listens and contributes well.", "They listen and contribute well.");
    row("comma and and", "^ reads widely, writes neatly and speaks confidently.",
        "They read widely, write neatly and speak confidently.");
    row("but with an adverb", "^ works hard but sometimes struggles with fractions.",
        "They work hard but sometimes struggle with fractions.");
    row("but with a negative", "^ tries hard but doesn't always finish.",
        "They try hard but don't always finish.");
    // "others" follows "and" and ends in "s", yet must not become "other".
    row("and a noun is no verb", "^ listens and others follow ~ lead.",
        "They listen and others follow their lead.");
    // "~ effort" after "and" starts a new subject, so "shows" stays singular.
    row("a new subject", "^ works hard and ~ effort shows.",
        "They work hard and their effort shows.");
    // The second verb need not stand near the first: "is" is found past "into the class" and still
    // agrees with "^".
    row("after an object", "^ has settled into the class and is a popular member of it.",
        "They have settled into the class and are a popular member of it.");
    row("after an object, a regular verb", "^ often rushes ~ work and makes careless slips.",
        "They often rush their work and make careless slips.");
    row("after an object, but", "^ lacks confidence but is making steady progress.",
        "They lack confidence but are making steady progress.");
    row("after an object with *self", "^ pushes *self and never gives up.",
        "They push themselves and never give up.");
    row("past a typographic apostrophe", "^ borrows Sam\xE2\x80\x99s pen and is grateful.",
        "They borrow Sam\xE2\x80\x99s pen and are grateful.");
    // The dash and the apostrophe of the row above share their first two UTF-8 bytes, so only the
    // third tells them apart. The apostrophe lets the search go on; the dash ends it, and "is"
    // stays with Sam.
    row("not past a dash", "^ tries \xE2\x80\x94 Sam works and is kind.",
        "They try \xE2\x80\x94 Sam works and is kind.");
    row("after a negative", "^ isn't ready and doesn't try.", "They aren't ready and don't try.");
    row("after a contraction", "^'s kind and is popular.", "They're kind and are popular.");
    // After an object, a word such as "challenges" may be a noun or a verb, so what surrounds it
    // decides. At the end of the comment, before "for" or before a comma it is left alone; before
    // "the" or a shortcut, or after an adverb or "but", it is changed.
    row("a plural noun after an object", "^ enjoys puzzles and challenges.",
        "They enjoy puzzles and challenges.");
    row("a plural noun before a preposition", "^ has good ideas and plans for the future.",
        "They have good ideas and plans for the future.");
    row("a plural noun before a comma", "^ enjoys films and plays, mostly comedies.",
        "They enjoy films and plays, mostly comedies.");
    row("the same word before its object", "^ likes music and plays the violin.",
        "They like music and play the violin.");
    row("the same word before a shortcut", "^ likes sport and plays ~ part.",
        "They like sport and play their part.");
    row("the same word after an adverb", "^ is kind, thoughtful and always helps others.",
        "They are kind, thoughtful and always help others.");
    row("the same word after but", "^ has good ideas but needs to write them down.",
        "They have good ideas but need to write them down.");
    // With no object between them, "experiments" is joined straight to "plans" and changes even at
    // the end of the comment.
    row("the same word close to the verb", "^ plans and experiments.", "They plan and experiment.");
    // "who" opens a clause about Sam, so neither "works" nor "is" belongs to "^".
    row("a clause of its own", "^ sits with Sam, who works hard and is kind.",
        "They sit with Sam, who works hard and is kind.");
    row("a sentence of its own", "^ tries. ~ brother works and is kind.",
        "They try. Their brother works and is kind.");
    row("a verb it does not know", "^ reads and wanders off.", "They read and wanders off.");

    // Two subjects in one comment.
    row("two subjects", "^ is kind and ^ always helps others.",
        "They are kind and they always help others.");
    // The pupil's name stays singular beside "they": "tries" is kept after "#", while "is" after
    // "^" becomes "are".
    row("two sentences", "# tries hard. ^ is a credit to *self.",
        "Alex tries hard. They are a credit to themselves.");
    // Each contraction is settled by its own next word: "been" gives "'ve" and "a" gives "'re".
    row("two contractions", "^'s been ill but ^'s a fighter.",
        "They've been ill but they're a fighter.");

    // Words it leaves alone.
    row("modal", "^ can swim and ^ will compete.", "They can swim and they will compete.");
    row("past tense", "^ tried hard.", "They tried hard.");
    row("not after the subject", "~ class is noisy but ~ work shows promise.",
        "Their class is noisy but their work shows promise.");
    row("the name as subject", "# is a pleasure. # tries hard.",
        "Alex is a pleasure. Alex tries hard.");
    row("adverb then no verb", "^ always happy.", "They always happy.");
    row("non-verbs ending in s", "^ thus ^ this ^ perhaps ^ maths ^ yes ^ its ^ us",
        "They thus they this they perhaps they maths they yes they its they us");
    // Words ending in "ss", "us", "as" or "is" keep their "s", even straight after "^".
    row("endings no he/she verb has", "^ class ^ focus ^ famous ^ alas ^ axis",
        "They class they focus they famous they alas they axis");
    // Verbs are recognised in lower case only, and the next row asks the same of the part after a
    // hyphen.
    row("capitalised word", "^ Tries and ^ IS", "They Tries and they IS");
    row("hyphen before a capital", "^ re-Reads.", "They re-Reads.");
    row("word run into a digit", "^ has2", "They has2");
    row("possessive", "^ james's", "They james's");
    // A verb is looked for only after a space, so "^is" keeps its "is".
    row("no space after the subject", "^is ^,is ^.", "Theyis they,is they.");
    row("other contractions", "^ can't and ^ didn't", "They can't and they didn't");
    // "*self" gives the plural "themselves" only as a whole word; with letters after it the result
    // is "Themself" plus those letters. "*selves" is plural already and gains no second ending.
    row("*self inside a word", "*selfish", "Themselfish");
    row("*selves kept", "*selves", "Themselves");

    // Capitals follow the joint with the report as for any comment.
    row("after a full stop", "^ is kind.", " They are kind.", "Good.");
    row("after a comma", "^ is kind.", " they are kind.", "Yes,");
    // A line break needs no space after it, and the comment starts with a capital as after a full
    // stop.
    row("after a line break", "^'s kind.", "They're kind.", "Good.\n");
    // After a plain letter the comment gets a space and keeps its small first letter, but the full
    // stop inside it still gives "They" a capital.
    row("sentence inside", "well done. ^ has tried.", " well done. They have tried.", "x");
}

// No they/them words are passed, so these rows also rely on a default TheyWords giving they, their
// and themselves.
void TestAgreement::they() {
    QFETCH(QByteArray, comment);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, result);
    QCOMPARE(Expand(comment, Gender::They, report), result);
}

void TestAgreement::verbForm_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("form"); // empty: not taken for a verb

    // Neighbouring rows show why endings alone do not settle the form: "buzzes" gives "buzz" but
    // "quizzes" gives "quiz", and "watches" gives "watch" but "aches" gives "ache".
    const char* const rows[][2] = {
        {"is", "are"},
        {"was", "were"},
        {"has", "have"},
        {"does", "do"},
        {"tries", "try"},
        {"carries", "carry"},
        {"dies", "die"},
        {"plays", "play"},
        {"goes", "go"},
        {"undergoes", "undergo"},
        {"echoes", "echo"},
        {"tiptoes", "tiptoe"},
        {"misses", "miss"},
        {"fixes", "fix"},
        {"buzzes", "buzz"},
        {"quizzes", "quiz"},
        {"watches", "watch"},
        {"pushes", "push"},
        {"aches", "ache"},
        {"bathes", "bathe"},
        {"makes", "make"},
        {"uses", "use"},
        {"sees", "see"},
        {"realizes", "realize"},
        {"focuses", "focus"},
        {"listens", "listen"},
        {"panics", "panic"},
        {"knows", "know"},
        {"this", ""},
        {"his", ""},
        {"us", ""},
        {"focus", ""},
        {"class", ""},
        {"famous", ""},
        {"alas", ""},
        {"always", ""},
        {"perhaps", ""},
        {"maths", ""},
        {"yes", ""},
        {"its", ""},
        {"hers", ""},
        {"sometimes", ""},
        {"listen", ""},
        {"s", ""},
        {"Tries", ""},
        {"tRies", ""},
        {"", ""},
        {"as", ""},
    };
    // The row for the empty word would have a blank name, so it is called "empty" when the first
    // character is the terminating zero.
    for (const auto& r : rows)
        QTest::newRow(r[0][0] ? r[0] : "empty") << QByteArray(r[0]) << QByteArray(r[1]);
}

void TestAgreement::verbForm() {
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, form);
    const std::optional<std::string> got = TheyVerbForm(View(word));
    // No value is turned into an empty array, which equals the empty form used in the rows for
    // words not taken as verbs.
    QCOMPARE(got ? QByteArray::fromStdString(*got) : QByteArray(), form);
}

void TestAgreement::onlyLettersChange() {
    // Shortcut characters stay for the expansion; teachers' own words go in unchanged.
    const QByteArray comment("^ <'s been > of #; ^ tries, ^ is.");
    // Agreement runs on the unexpanded comment, so "^" and "#" must survive it. "<'s been" keeps
    // its "'s" because "<" is not the subject, while "tries" and "is" after "^" change.
    QCOMPARE(QByteArray::fromStdString(AgreeWithThey(View(comment))),
             QByteArray("^ <'s been > of #; ^ try, ^ are."));

    ShortcutTable words = ShortcutTable::Defaults();
    words.words[6] = "son";
    words.words[7] = "daughter";
    // The order is the word for "~", then for "^", then the stem of "*self": "xem" gives
    // "xemselves". Verbs agree with "xe" just as with "they", so "tries" becomes "try".
    const TheyWords xe{"xyr", "xe", "xem"};
    // "<" comes out as typed for They, although the table's words were changed just above.
    QCOMPARE(Expand("^ tries ~ best for *self. < of #", Gender::They, {}, xe, words),
             QByteArray("Xe try xyr best for xemselves. < of Alex"));
}

void TestAgreement::maleAndFemaleUnchanged_data() {
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QByteArray>("male");
    QTest::addColumn<QByteArray>("female");

    QTest::newRow("verbs") << QByteArray("^ is kind and ^ always helps others.")
                           << QByteArray("He is kind and he always helps others.")
                           << QByteArray("She is kind and she always helps others.");
    QTest::newRow("contraction") << QByteArray("^'s been a star; ~ work is neat.")
                                 << QByteArray("He's been a star; his work is neat.")
                                 << QByteArray("She's been a star; her work is neat.");
    QTest::newRow("self") << QByteArray("^ pushes *self hard.")
                          << QByteArray("He pushes himself hard.")
                          << QByteArray("She pushes herself hard.");
    QTest::newRow("negative") << QByteArray("^ isn't ready; ^ doesn't try.")
                              << QByteArray("He isn't ready; he doesn't try.")
                              << QByteArray("She isn't ready; she doesn't try.");
    QTest::newRow("joined verbs") << QByteArray("^ listens and contributes.")
                                  << QByteArray("He listens and contributes.")
                                  << QByteArray("She listens and contributes.");
    // With the default table "<" and ">" have no words to put in, so they stay as typed for both
    // genders.
    QTest::newRow("user pairs") << QByteArray("< of #, a fine >.")
                                << QByteArray("< of Alex, a fine >.")
                                << QByteArray("< of Alex, a fine >.");
}

void TestAgreement::maleAndFemaleUnchanged() {
    QFETCH(QByteArray, comment);
    QFETCH(QByteArray, male);
    QFETCH(QByteArray, female);
    // The they/them words play no part for Male and Female.
    const TheyWords xe{"xyr", "xe", "xem"};
    QCOMPARE(Expand(comment, Gender::Male), male);
    QCOMPARE(Expand(comment, Gender::Male, {}, xe), male);
    QCOMPARE(Expand(comment, Gender::Female), female);
    QCOMPARE(Expand(comment, Gender::Female, {}, xe), female);
}

// The functions tested work on plain text and need no application object. The moc file is included
// below because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestAgreement)
#include "test_agreement.moc"

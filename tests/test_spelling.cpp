// The spelling core with the real British English dictionary that scripts/setup.sh installs.
#include "common/io_error.h"
#include "spelling/bank_check.h"
#include "spelling/dictionaries.h"
#include "spelling/personal_words.h"
#include "spelling/speller.h"
#include "spelling/text_check.h"
#include "spelling/words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillon;

namespace {

// The size is passed explicitly, so a zero byte or a byte that is not valid UTF-8 reaches the code
// under test unchanged.
std::string Str(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The constructor copies the characters, so the result may outlive the string the view points
// into.
QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Path(const QString& s) {
    return s.toStdString();
}

// A file that cannot be opened and an empty file both give an empty array. A test that needs the
// contents to be there must check for that itself, as bankCheckFixture does.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY leaves a function with a bare return, so this helper has to return void. A failed open
// is recorded as a test failure but only ends the helper: the calling test goes on. The file is
// closed, and so flushed, when f goes out of scope, so callers can read it back at once.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::vector<std::string> Names(const QByteArrayList& list) {
    std::vector<std::string> names;
    for (const QByteArray& b : list)
        names.push_back(Str(b));
    return names;
}

// "offset:word" for each span, so a list shows where each word was found and what it holds.
QByteArrayList Describe(const std::vector<WordSpan>& spans, const QByteArray& text) {
    QByteArrayList out;
    // Offsets and lengths count bytes, and mid() on a QByteArray does too. In "  café naïve" the
    // second word is at 8: two spaces, five bytes of café and one space.
    for (const WordSpan& w : spans)
        out << QByteArray::number(static_cast<qulonglong>(w.offset)) + ":" +
                   text.mid(static_cast<qsizetype>(w.offset), static_cast<qsizetype>(w.length));
    return out;
}

// Comparing formatted entries checks their order, line numbers, section names and wording in one
// go.
QByteArrayList Format(const std::vector<BankCheckEntry>& entries) {
    QByteArrayList out;
    for (const BankCheckEntry& e : entries)
        out << Bytes(FormatBankCheckEntry(e));
    return out;
}

// n closed sections "T1" to "Tn", one comment each: three lines per section.
QByteArray Sections(int n) {
    QByteArray bytes;
    for (int k = 1; k <= n; ++k)
        bytes += "T" + QByteArray::number(k) + "\nc" + QByteArray::number(k) + "\n\"\n";
    return bytes;
}

// QUILLON_TEST_DATA must be a string literal, since the paths are built by joining adjacent
// literals.
const Dictionary kLatin1{"xx_LATIN", QUILLON_TEST_DATA "/latin1/xx_LATIN.aff",
                         QUILLON_TEST_DATA "/latin1/xx_LATIN.dic"};

} // namespace

// Runs each private slot as a test, in the order declared, with the _data slots supplying the
// rows. The tests share one British English speller and only look words up in it; a test that adds
// or ignores words opens its own Speller, so that no test changes what a later one finds.
class TestSpelling : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void checkWords_data();
    void checkWords();
    void suggestions_data();
    void suggestions();
    void dictionaryList();
    void dictionaryInAnotherEncoding();
    void otherEncodingsClosedAroundAnOpenDictionary();
    void unusableDictionary_data();
    void unusableDictionary();
    void personalListSurvivesRestart();
    void personalListKeepsOtherWords();
    void personalListUnwritable();
    void findWords_data();
    void findWords();
    void misspellings_data();
    void misspellings();
    void longRunsOfLettersUnread_data();
    void longRunsOfLettersUnread();
    void bankCheckFixture();
    void bankCheckStreamed();
    void bankStructure_data();
    void bankStructure();
    void bankShortcutWords_data();
    void bankShortcutWords();

  private:
    // Kept after initTestCase so that the personal list tests can open further spellers on the
    // same dictionary, each with its own list file.
    std::optional<Dictionary> british_;
    // Made in initTestCase rather than in a constructor, because the dictionary has to be found
    // first and a failure there should be reported as a test failure.
    std::unique_ptr<Speller> speller_;
};

// Qt Test calls this before the other slots and skips them if it fails, so they can use british_
// and speller_ without checking them.
void TestSpelling::initTestCase() {
    british_ = FindDictionary(FindDictionaries(), "en_GB");
    // Must come before the dereference below: an empty optional ends the function here with a
    // message saying what to do.
    QVERIFY2(british_, "the en_GB dictionary is missing; scripts/setup.sh installs it");
    speller_ = std::make_unique<Speller>(*british_);
    QCOMPARE(speller_->Language(), std::string("en_GB"));
}

void TestSpelling::checkWords_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<bool>("known");
    QTest::newRow("known") << QByteArray("teacher") << true;
    QTest::newRow("unknown") << QByteArray("teachr") << false;
    QTest::newRow("british spelling") << QByteArray("colour") << true;
    QTest::newRow("american spelling") << QByteArray("color") << false;
    QTest::newRow("misspelling") << QByteArray("recieve") << false;
    QTest::newRow("capitalised") << QByteArray("Homework") << true;
    QTest::newRow("capitals") << QByteArray("HOMEWORK") << true;
    QTest::newRow("accent") << QByteArray("café") << true;
    QTest::newRow("diaeresis") << QByteArray("naïve") << true;
    // The grave accent on the e makes this a different word from café, so accents are compared,
    // not ignored.
    QTest::newRow("accent in the wrong place") << QByteArray("cafè") << false;
    QTest::newRow("possessive") << QByteArray("student's") << true;
    QTest::newRow("possessive, typographic") << QByteArray("student’s") << true;
    // The ending does not hide a wrong stem: the word is judged without being excused by its valid
    // possessive.
    QTest::newRow("possessive of a misspelling") << QByteArray("studnet’s") << false;
    QTest::newRow("contraction, typographic") << QByteArray("isn’t") << true;
    QTest::newRow("hyphenated") << QByteArray("well-organised") << true;
    QTest::newRow("hyphenated, one part wrong") << QByteArray("well-orgnised") << false;
    // A word with a digit in it counts as known, so class names and ordinals are not reported.
    QTest::newRow("digits not checked") << QByteArray("Y7") << true;
    QTest::newRow("ordinal not checked") << QByteArray("22nd") << true;
    // The empty word counts as known, so a caller with nothing to check gets no error.
    QTest::newRow("nothing") << QByteArray() << true;
    // 0xE9 opens a three-byte sequence in UTF-8, so on its own at the end it is malformed. Such a
    // word is unknown rather than an error.
    QTest::newRow("not UTF-8") << QByteArray("caf\xE9") << false;
    QTest::newRow("control byte") << QByteArray("home\twork") << false;
    // Well over the 400 letters up to which a word is looked at; longRunsOfLettersUnread_data
    // tests the exact limit.
    QTest::newRow("too long") << QByteArray(500, 'a') << false;
}

void TestSpelling::checkWords() {
    QFETCH(QByteArray, word);
    QFETCH(bool, known);
    QCOMPARE(speller_->Check(Str(word)), known);
}

void TestSpelling::suggestions_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("misspelling") << QByteArray("recieve") << QByteArray("receive");
    QTest::newRow("accent left out") << QByteArray("naive") << QByteArray("naïve");
    // The suggestion comes back with the kind of apostrophe that was typed, so accepting it does
    // not change the writer's punctuation.
    QTest::newRow("typographic apostrophe kept")
        << QByteArray("studnet’s") << QByteArray("student’s");
    QTest::newRow("plain apostrophe kept") << QByteArray("studnet's") << QByteArray("student's");
}

void TestSpelling::suggestions() {
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, expected);
    const std::vector<std::string> all = speller_->Suggest(Str(word));
    QVERIFY(!all.empty());
    QVERIFY(all.size() <= kMaxSuggestions);
    QByteArrayList got;
    for (const std::string& s : all)
        got << Bytes(s);
    // The expected word may be anywhere in the list, as its rank depends on the dictionary. On
    // failure the message shows what was offered instead.
    QVERIFY2(got.contains(expected), got.join(", ").constData());
    // The second argument caps the number of suggestions. The check above showed there is at least
    // one, so exactly one must come back.
    QCOMPARE(speller_->Suggest(Str(word), 1).size(), std::size_t(1));
    // Words with digits are not checked, so there is nothing to offer for them either.
    QVERIFY(speller_->Suggest("Y7x").empty());
}

void TestSpelling::dictionaryList() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only xx_YY and en_GB have both files. orphan has no .aff, lonely has no .dic and notes.txt
    // is neither, so seven files give two dictionaries.
    for (const char* name : {"xx_YY.aff", "xx_YY.dic", "en_GB.aff", "en_GB.dic", "orphan.dic",
                             "lonely.aff", "notes.txt"})
        WriteAll(dir.filePath(name), "1\nword\n");
    const std::vector<Dictionary> found = FindDictionaries(Path(dir.path()));
    QCOMPARE(found.size(), std::size_t(2));
    // en_GB comes first although xx_YY was written first: the order does not follow the order of
    // creation.
    QCOMPARE(found[0].language, std::string("en_GB"));
    QCOMPARE(found[0].affPath, Path(dir.filePath("en_GB.aff")));
    QCOMPARE(found[0].dicPath, Path(dir.filePath("en_GB.dic")));
    QCOMPARE(found[1].language, std::string("xx_YY"));
    QCOMPARE(DefaultDictionary(found)->language, std::string("en_GB"));
    QCOMPARE(FindDictionary(found, "xx_YY")->dicPath, Path(dir.filePath("xx_YY.dic")));
    QVERIFY(!FindDictionary(found, "fr_FR"));

    // Without British English the first installed is the default.
    QVERIFY(QFile::remove(dir.filePath("en_GB.aff")));
    const std::vector<Dictionary> others = FindDictionaries(Path(dir.path()));
    QCOMPARE(others.size(), std::size_t(1));
    QCOMPARE(DefaultDictionary(others)->language, std::string("xx_YY"));

    // A folder that does not exist gives an empty list, not an exception.
    QVERIFY(FindDictionaries(Path(dir.filePath("missing"))).empty());
    // With no dictionaries there is no default, so callers have to test the result before using
    // it.
    QVERIFY(!DefaultDictionary({}));
    QCOMPARE(DefaultDictionary(FindDictionaries())->language, std::string("en_GB"));
}

void TestSpelling::dictionaryInAnotherEncoding() {
    Speller latin(kLatin1);
    // The dictionary is in ISO8859-1, yet words go in and suggestions come out as UTF-8; the
    // checks below depend on that conversion.
    QCOMPARE(latin.Encoding(), std::string("ISO8859-1"));
    QVERIFY(latin.Check("café"));
    QVERIFY(latin.Check("naïve"));
    QVERIFY(latin.Check("Teacher"));
    QVERIFY(!latin.Check("cafe"));
    // The dictionary's own bytes are not UTF-8 and must not be taken for its words.
    QVERIFY(!latin.Check("caf\xE9"));
    // The unaccented form is unknown to this dictionary, and the accented one must be the first
    // suggestion, converted back to UTF-8.
    const std::vector<std::string> suggestions = latin.Suggest("cafe");
    QVERIFY(!suggestions.empty());
    QCOMPARE(suggestions.front(), std::string("café"));

    // A word the encoding cannot hold is unknown until added.
    QVERIFY(!latin.Check("Łódź"));
    // The word cannot be converted for the dictionary, so the result is an empty list instead of a
    // failure.
    QVERIFY(latin.Suggest("Łódź").empty());
    // An added word need not fit the dictionary's encoding. It is then known in its possessive
    // form as well.
    latin.Add("Łódź");
    QVERIFY(latin.Check("Łódź"));
    QVERIFY(latin.Check("Łódź's"));
}

// Closing dictionaries in other encodings, as switching languages does, must not harm the
// British English dictionary still open.
void TestSpelling::otherEncodingsClosedAroundAnOpenDictionary() {
    // Each latin speller is destroyed at the end of its turn while speller_ stays open, so opening
    // and closing are repeated three times around it.
    for (int i = 0; i < 3; ++i) {
        Speller latin(kLatin1);
        QVERIFY(latin.Check("Café"));
    }
    // Capitals, and an accented capital in Élan, take the lookup through case handling as well as
    // plain matching; the last word shows that unknown words are still refused.
    QVERIFY(speller_->Check("Homework"));
    QVERIFY(speller_->Check("HOMEWORK"));
    QVERIFY(speller_->Check("Élan"));
    QVERIFY(!speller_->Check("Homewrk"));
}

void TestSpelling::unusableDictionary_data() {
    QTest::addColumn<QByteArray>("aff"); // file contents; "missing" for no file, "folder" for one
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<QString>("failing"); // the file the error names
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("no .aff") << QByteArray("missing") << QByteArray("1\nword\n") << "aff"
                             << QByteArray("No such file or directory");
    QTest::newRow("no .dic") << QByteArray("SET UTF-8\n") << QByteArray("missing") << "dic"
                             << QByteArray("No such file or directory");
    QTest::newRow(".aff is a folder")
        << QByteArray("folder") << QByteArray("1\nword\n") << "aff" << QByteArray("Is a directory");
    // The first line of a .dic file has to be a word count. Here it is a word, and in the next row
    // there is no first line at all; both give the same error.
    QTest::newRow(".dic is not a dictionary")
        << QByteArray("SET UTF-8\n") << QByteArray("word\nother\n") << "dic"
        << QByteArray("Not a Hunspell dictionary");
    QTest::newRow("empty .dic") << QByteArray("SET UTF-8\n") << QByteArray() << "dic"
                                << QByteArray("Not a Hunspell dictionary");
    // The .dic is fine here. The encoding is named by the SET line of the .aff, so that is the
    // file the error must blame.
    QTest::newRow("unknown encoding")
        << QByteArray("SET X-NO-SUCH-CODE\n") << QByteArray("1\nword\n") << "aff"
        << QByteArray("Unsupported dictionary encoding X-NO-SUCH-CODE");
}

void TestSpelling::unusableDictionary() {
    QFETCH(QByteArray, aff);
    QFETCH(QByteArray, dic);
    QFETCH(QString, failing);
    QFETCH(QByteArray, description);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Dictionary d{"xx_XX", Path(dir.filePath("xx_XX.aff")), Path(dir.filePath("xx_XX.dic"))};
    // Both elements must have the same type for the braced list to be looped over; each is a pair
    // of a path and the contents to put there.
    for (const auto& [path, bytes] :
         {std::pair{dir.filePath("xx_XX.aff"), aff}, std::pair{dir.filePath("xx_XX.dic"), dic}}) {
        // The two marker words are compared with the whole contents, so no row can use exactly
        // "missing" or "folder" as the text of a file.
        if (bytes == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (bytes != "missing")
            WriteAll(path, bytes);
    }
    // The files are read in the constructor, so an unusable dictionary never yields a Speller
    // object. Only IoError is caught; another exception type would fail the test.
    try {
        Speller s(d);
        QFAIL("the dictionary opened");
    } catch (const IoError& e) {
        QCOMPARE(Bytes(e.Description()), description);
        QCOMPARE(e.Path(), failing == "aff" ? d.affPath : d.dicPath);
    }
}

void TestSpelling::personalListSurvivesRestart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder is made on the first addition.
    const QString list = dir.filePath("data/quillon/words.txt");
    {
        // The inner block destroys this speller before the file is read back and opened again,
        // which stands for closing the program.
        Speller first(*british_, Path(list));
        // Shows that neither word is in the dictionary, or the checks after Add and Ignore would
        // prove nothing.
        QVERIFY(!first.Check("Quillonary"));
        QVERIFY(!first.Check("Zorbit"));
        first.Add("Quillonary");
        first.Add(" O’Zed "); // kept trimmed, with a plain apostrophe
        first.Add("Quillonary");
        first.Add("two words"); // one word a line: not taken
        first.Ignore("Zorbit");
        QVERIFY(first.Check("Quillonary"));
        QVERIFY(first.Check("QUILLONARY"));
        QVERIFY(first.Check("Quillonary’s"));
        QVERIFY(first.Check("O'Zed"));
        QVERIFY(first.Check("Zorbit"));
        QVERIFY(first.Check("Zorbit's"));
        // An added word is offered for its misspellings.
        const std::vector<std::string> s = first.Suggest("Quilonary");
        QVERIFY(std::find(s.begin(), s.end(), "Quillonary") != s.end());
    }
    // Five calls leave two lines: the repeated word is kept once, the phrase is refused without an
    // exception, and the ignored word is not written.
    QCOMPARE(ReadAll(list), QByteArray("Quillonary\nO'Zed\n"));
    // No file with the suffix .new may be left beside the list once the words are saved.
    QVERIFY(!QFile::exists(list + ".new"));

    Speller second(*british_, Path(list));
    QVERIFY(second.Check("Quillonary"));
    // The list holds the plain apostrophe, so this passes only if the typed one is converted
    // before the lookup.
    QVERIFY(second.Check("O’Zed"));
    QVERIFY(!second.Check("Zorbit")); // ignoring lasts one session
}

void TestSpelling::personalListKeepsOtherWords() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath("words.txt");
    // The literal is split after the byte-order mark because a hex escape takes in every hex digit
    // that follows, and the A of the first word is one. The contents mix CRLF line ends, a line of
    // blanks, a padded word and a last line without an end.
    WriteAll(list, "\xEF\xBB\xBF"
                   "Alphaq\r\n  \r\n Betaq \r\nGammaq");
    // Both spellers open the list before either adds to it, so neither has read the other's word
    // when it writes.
    Speller one(*british_, Path(list));
    Speller other(*british_, Path(list));
    QVERIFY(one.Check("Alphaq"));
    QVERIFY(one.Check("Betaq"));
    QVERIFY(one.Check("Gammaq"));
    one.Add("Deltaq");
    other.Add("Epsilonq"); // written after the first: both words stay
    // The old bytes stay exactly as they were, mark, blanks and CRLFs included. Gammaq had no line
    // end, so one is put in before Deltaq; otherwise the two would join into one word.
    QCOMPARE(ReadAll(list), QByteArray("\xEF\xBB\xBF"
                                       "Alphaq\r\n  \r\n Betaq \r\nGammaq\nDeltaq\nEpsilonq\n"));
    // Read back as words, the list has no mark, no padding and no entry for the blank line, and
    // keeps the order of the file.
    QCOMPARE(PersonalWordList(Path(list)).Words(),
             (std::vector<std::string>{"Alphaq", "Betaq", "Gammaq", "Deltaq", "Epsilonq"}));
}

void TestSpelling::personalListUnwritable() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An ordinary file stands where the folder would have to be, so creating the folder fails
    // whatever the user's permissions are.
    WriteAll(dir.filePath("file"), "x");
    const QString list = dir.filePath("file/words.txt"); // its folder is a file
    Speller s(*british_, Path(list));
    // The exception reports the failed save, but the word has been taken in by then, as the next
    // check shows.
    QVERIFY_THROWS_EXCEPTION(IoError, s.Add("Quillonary"));
    QVERIFY(s.Check("Quillonary")); // still known for the session
}

// The expected strings use byte offsets. The typographic quotes and dashes take three bytes each
// and ï, é and æ take two, so the offsets run ahead of a count of characters.
void TestSpelling::findWords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("words");
    QTest::newRow("plain") << QByteArray("Sam has worked hard.") << QByteArrayList{}
                           << QByteArrayList{"0:Sam", "4:has", "8:worked", "15:hard"};
    QTest::newRow("accents, byte offsets") << QByteArray("  café naïve Ærø") << QByteArrayList{}
                                           << QByteArrayList{"2:café", "8:naïve", "15:Ærø"};
    QTest::newRow("inner apostrophes")
        << QByteArray("the student's and students’ work, 'quoted' rock'n'roll") << QByteArrayList{}
        << QByteArrayList{"0:the",   "4:student's", "14:and",        "18:students",
                          "30:work", "37:quoted",   "45:rock'n'roll"};
    QTest::newRow("hyphens") << QByteArray("well-organised --dash-- x- up‐to‐date")
                             << QByteArrayList{}
                             << QByteArrayList{"0:well-organised", "17:dash", "24:x",
                                               "27:up‐to‐date"};
    // A digit drops the whole word, not just the digit: neither the Y of Y7 nor the nd of 2nd is
    // reported.
    QTest::newRow("digits") << QByteArray("Y7 2nd 10 apples") << QByteArrayList{}
                            << QByteArrayList{"10:apples"};
    QTest::newRow("addresses")
        << QByteArray("mail sam@school.org or www.school.org or https://x.org/a now")
        << QByteArrayList{} << QByteArrayList{"0:mail", "20:or", "38:or", "57:now"};
    QTest::newRow("punctuation and symbols")
        << QByteArray("“Quoted” (x) —dash— …end ©2024 £5 naïve!") << QByteArrayList{}
        << QByteArrayList{"3:Quoted", "14:x", "20:dash", "31:end", "46:naïve"};
    QTest::newRow("not UTF-8 is part of the word")
        << QByteArray("caf\xE9 ok") << QByteArrayList{} << QByteArrayList{"0:caf\xE9", "5:ok"};
    // A name is matched whatever its case and with a possessive ending. An entry is also split at
    // spaces, and the last word of the text shows that one part of a hyphenated name is skipped on
    // its own.
    QTest::newRow("names skipped")
        << QByteArray("Zyxa's report; ZYXA and Anne-Marie met Jo-Bo and Marie.")
        << QByteArrayList{"Zyxa", "Anne-Marie Smyth", "jo-bo"}
        << QByteArrayList{"7:report", "20:and", "35:met", "45:and"};
}

void TestSpelling::findWords() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, words);
    // The spans are only offsets and lengths, so they can be read against text although the string
    // that was searched is a temporary copy.
    QCOMPARE(Describe(FindWords(Str(text), NeverMarked(Names(names))), text), words);
}

void TestSpelling::misspellings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("marked");
    QTest::newRow("one wrong") << QByteArray("Sam has workd hard.") << QByteArrayList{}
                               << QByteArrayList{"8:workd"};
    // Only the unknown part is marked: "well-" takes five bytes, so the span starts at 5.
    QTest::newRow("only the wrong part of a hyphenated word")
        << QByteArray("well-orgnised and hard-working") << QByteArrayList{}
        << QByteArrayList{"5:orgnised"};
    // Counted in bytes, the word starts at 50. Counted in characters it would be 46, since ï and é
    // add one byte each and the typographic apostrophe adds two.
    QTest::newRow("accents and apostrophes")
        << QByteArray("A naïve café; the student’s and pupils' work, recieve") << QByteArrayList{}
        << QByteArrayList{"50:recieve"};
    // The abbreviation is known only with its full stop, so the first one passes and the second,
    // at 9, is marked.
    QTest::newRow("word known with its full stop")
        << QByteArray("etc. but etc and e.g. too") << QByteArrayList{} << QByteArrayList{"9:etc"};
    QTest::newRow("names never marked") << QByteArray("Zyxa's work pleases Qwon-Blee and Zyxa.")
                                        << QByteArrayList{"Zyxa Qwon-Blee"} << QByteArrayList{};
    // Without the names, the hyphenated one is marked as two separate parts at 20 and 25, while
    // the possessive is marked together with its ending.
    QTest::newRow("names marked when not in the list")
        << QByteArray("Zyxa's work pleases Qwon-Blee and Zyxa.") << QByteArrayList{"Other"}
        << QByteArrayList{"0:Zyxa's", "20:Qwon", "25:Blee", "34:Zyxa"};
}

void TestSpelling::misspellings() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, marked);
    const NeverMarked skip(Names(names));
    QCOMPARE(Describe(FindMisspellings(*speller_, Str(text), skip), text), marked);
    // The memo must not change the result, so the same text is checked directly and through
    // CheckedWords.
    CheckedWords cached(*speller_);
    QCOMPARE(Describe(FindMisspellings(cached, Str(text), skip), text), marked);
}

void TestSpelling::longRunsOfLettersUnread_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("remembered"); // words the memo holds after checking it
    // At 400 letters the word is still looked up, so its answer is remembered; at 401 it is marked
    // without either.
    QTest::newRow("as long as a word is looked at") << QByteArray(400, 'a') << 1;
    QTest::newRow("one letter longer") << QByteArray(401, 'a') << 0;
    QTest::newRow("a megabyte") << QByteArray(1 << 20, 'q') << 0;
    QByteArray hyphenated;
    // Ends at 1,048,580 bytes, 209,716 times five, before the last part is added. Every part is a
    // known word, so the mark can only come from the length of the whole run.
    while (hyphenated.size() < (1 << 20))
        hyphenated += "work-";
    hyphenated += "work";
    QTest::newRow("a megabyte of known words joined by hyphens") << hyphenated << 0;
}

// A comment of a megabyte with no spaces is one run of letters: it is marked whole without
// being looked up or remembered, so each keystroke in the report does not cost its length
// again (and the memo does not grow by a megabyte a keystroke).
void TestSpelling::longRunsOfLettersUnread() {
    QFETCH(QByteArray, word);
    QFETCH(int, remembered);
    const QByteArray text = "Sam works " + word + " hard.";
    // "Sam works " takes ten bytes, so the run starts at 10.
    const QByteArrayList marked{"10:" + word};
    CheckedWords cached(*speller_);
    for (int keystroke = 0; keystroke < 3; ++keystroke) {
        // Each turn adds one more exclamation mark after the full stop. The text changes but its
        // words do not, so the memo must not grow between turns.
        const QByteArray typed = text + QByteArray(keystroke, '!');
        QCOMPARE(Describe(FindMisspellings(cached, Str(typed)), typed), marked);
    }
    QCOMPARE(cached.Size(), std::size_t(remembered + 3)); // and Sam, works, hard
    QCOMPARE(Describe(FindMisspellings(*speller_, Str(text)), text), marked);
}

void TestSpelling::bankCheckFixture() {
    const QByteArray bytes = ReadAll(QUILLON_TEST_DATA "/spelling_bank.txt");
    // Stops here if the fixture could not be read; an empty bank would give no entries and a
    // puzzling mismatch below.
    QVERIFY(!bytes.isEmpty());
    const std::vector<BankCheckEntry> entries =
        CheckCommentBank(Str(bytes), speller_.get(), ShortcutTable::Defaults());
    const QByteArrayList expected{
        R"(Line 3, section 1 "Effort": unknown word "evry")",
        R"(Line 4, section 1 "Effort": unknown word "orgnised")",
        R"(Line 7, section 2 "Behavour": unknown word "Behavour")",
        R"(Line 8, section 2 "Behavour": unknown word "helpfull")",
        R"(Line 10, section 3: the section has no title)",
        R"(Line 17, section 4 "Homework": the last section has no closing " line, so this line is not read)",
    };
    QCOMPARE(Format(entries), expected);
    QCOMPARE(entries[1].problem, BankProblem::UnknownWord);
    QCOMPARE(entries[1].word, std::string("orgnised"));
    QCOMPARE(entries[1].section, 1);
    QCOMPARE(entries[1].line, 4);
    QCOMPARE(entries[4].problem, BankProblem::EmptyTitle);
    QCOMPARE(entries[5].problem, BankProblem::NoClosingLine);
    QVERIFY(entries[5].lastLineLost);

    // Without a dictionary the layout is still checked.
    const QByteArrayList layout{expected[4], expected[5]};
    // A null speller is allowed and turns off only the word checks, leaving the two layout entries
    // out of six.
    QCOMPARE(Format(CheckCommentBank(Str(bytes), nullptr, ShortcutTable::Defaults())), layout);
}

// Handed over as found, in batches of lines, the entries put in place make the same list as the
// check that returns them all; a progress that says stop ends the check there.
void TestSpelling::bankCheckStreamed() {
    QByteArray bank = ReadAll(QUILLON_TEST_DATA "/spelling_bank.txt");
    bank.truncate(bank.lastIndexOf("Homework"));
    // Each added section has 1,503 lines: a title, 1,500 short comments, a long one and the
    // closing line. Sixteen of them with the three before pass the limit of fifteen.
    for (int section = 1; section <= 16; ++section) {
        bank += "Section " + QByteArray::number(section) + "\n";
        // Five lines in each section have the misspelling, those with i at 7, 307, 607, 907 and
        // 1207, so entries turn up throughout the check and not just at its start.
        for (int i = 0; i < 1500; ++i)
            bank += i % 300 == 7 ? "# has workd hard.\n" : "# has worked hard.\n";
        // A long line with an unknown word in it: two entries of one line, the word's first.
        bank += "# tries " + QByteArray(1200, 'y') + " recieve.\n\"\n";
    }
    const std::vector<BankCheckEntry> all =
        CheckCommentBank(Str(bank), speller_.get(), ShortcutTable::Defaults());

    std::vector<BankCheckEntry> shown;
    // Holds the line number of each entry of shown at the same index. BankCheckPlace works from
    // this list, so both inserts below must use the same place.
    std::vector<int> lines;
    std::vector<std::size_t> progress;
    std::size_t lineCount = 0;
    const bool done = CheckCommentBank(
        Str(bank), speller_.get(), ShortcutTable::Defaults(),
        [&](std::vector<BankCheckEntry>& found, std::size_t linesDone, std::size_t total) {
            lineCount = total;
            // The lines done are noted even when a report brings no entries, so the checks below
            // cover each call.
            progress.push_back(linesDone);
            for (const BankCheckEntry& e : found) {
                const std::size_t place = BankCheckPlace(lines, e);
                shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(place), e);
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place), e.line);
            }
            return true;
        });
    QVERIFY(done);
    QCOMPARE(Format(shown), Format(all));
    QVERIFY2(progress.size() >= 10, qPrintable(QString::number(progress.size())));
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    // The total counts all the lines of the bank, including those after the fifteenth section,
    // which are not read as comments.
    QCOMPARE(lineCount, std::size_t(bank.count('\n')));
    QCOMPARE(progress.back(), lineCount);
    const QByteArrayList formatted = Format(all);
    const qsizetype word =
        formatted.indexOf(R"(Line 1515, section 4 "Section 1": unknown word "recieve")");
    // Needed before the next check: with a result of -1, word + 1 would point at the first entry.
    QVERIFY(word >= 0);
    // The length is 8 for "# tries ", 1,200 for the run and 9 for " recieve.", which makes 1,217.
    QCOMPARE(formatted.value(word + 1),
             QByteArray(R"(Line 1515, section 4 "Section 1": the line is 1,217 characters long )"
                        "(more than 1,000)"));
    QVERIFY(formatted.contains("Line 18050: more than fifteen sections; this line and the rest of "
                               "the file are not read"));

    // Stopped at the first report: what was found before it, and no more.
    std::vector<BankCheckEntry> before;
    int reports = 0;
    int stoppedAt = 0;
    QVERIFY(!CheckCommentBank(
        Str(bank), speller_.get(), ShortcutTable::Defaults(),
        [&](std::vector<BankCheckEntry>& found, std::size_t linesDone, std::size_t total) {
            ++reports;
            // Copied, since the entries have to be looked at after the check has returned.
            before = found;
            stoppedAt = static_cast<int>(linesDone);
            // False while lines remain, which stops the check. The count of reports below then has
            // to be one.
            return linesDone == total;
        }));
    QCOMPARE(reports, 1);
    QVERIFY(!before.empty());
    QVERIFY(before.size() < all.size());
    for (const BankCheckEntry& e : before) {
        // Entries handed over by then may only concern lines already counted as done.
        QVERIFY(e.line <= stoppedAt);
        QVERIFY(formatted.contains(Bytes(FormatBankCheckEntry(e))));
    }
}

void TestSpelling::bankStructure_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("entries");
    const QByteArray noClosing = "the last section has no closing \" line";
    const QByteArray tooMany =
        ": more than fifteen sections; this line and the rest of the file are not read";

    QTest::newRow("well formed") << QByteArray("// H\r\nT\r\na\r\n\"\r\nU\r\nb\r\n\"\r\n")
                                 << QByteArrayList{};
    // Blank lines at the end do not open a new section, so they are not taken for an empty title.
    // Compare the row below where text follows the blank line.
    QTest::newRow("blank lines after the closing line")
        << QByteArray("T\na\n\"\n\n \t\n") << QByteArrayList{};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    QTest::newRow("byte-order mark and header")
        << QByteArray("\xEF\xBB\xBF// H\nT\na\n\"\n") << QByteArrayList{};

    QTest::newRow("last section unclosed, its last line lost")
        << QByteArray("T\na\n\"\nU\nb\nc\n")
        << QByteArrayList{"Line 6, section 2 \"U\": " + noClosing + ", so this line is not read"};
    // The unread last line is blank, so nothing is lost and the entry leaves out the words about
    // the line not being read.
    QTest::newRow("last section unclosed, blank last line")
        << QByteArray("T\na\n\"\nU\nb\n\n")
        << QByteArrayList{"Line 6, section 2 \"U\": " + noClosing};
    QTest::newRow("last section only a title")
        << QByteArray("T\na\n\"\nU") << QByteArrayList{"Line 4, section 2 \"U\": " + noClosing};
    QTest::newRow("text after the closing line's blank")
        << QByteArray("T\na\n\"\n\nb\n")
        << QByteArrayList{"Line 4, section 2: the section has no title",
                          "Line 5, section 2: " + noClosing + ", so this line is not read"};
    QTest::newRow("ctrl-z ends the file")
        << QByteArray("T\r\na\r\n\"\r\nU\r\nb\x1A\r\n\"\r\n")
        << QByteArrayList{"Line 5, section 2 \"U\": " + noClosing + ", so this line is not read"};
    QTest::newRow("lone CR line ends")
        << QByteArray("T\ra\r\"\rU\rb\rc")
        << QByteArrayList{"Line 6, section 2 \"U\": " + noClosing + ", so this line is not read"};

    QTest::newRow("empty title after a blank line")
        << QByteArray("T\na\n\"\n\nU\nb\n\"\n")
        << QByteArrayList{"Line 4, section 2: the section has no title"};
    QTest::newRow("empty first title")
        << QByteArray("  \na\n\"\n")
        << QByteArrayList{"Line 1, section 1: the section has no title"};
    QTest::newRow("empty title after a header")
        << QByteArray("// H\n\na\n\"\n")
        << QByteArrayList{"Line 2, section 1: the section has no title"};

    QTest::newRow("fifteen sections") << Sections(15) << QByteArrayList{};
    QTest::newRow("fifteen sections and blank lines") << Sections(15) + "\n \n" << QByteArrayList{};
    QTest::newRow("sixteen sections") << Sections(16) << QByteArrayList{"Line 46" + tooMany};
    QTest::newRow("fifteen sections, a blank line, then more")
        << Sections(15) + "\n\nmore\n"
        << QByteArrayList{"Line 48" + tooMany};
    QTest::newRow("fifteenth section unclosed")
        << Sections(14) + "T15\nc15\nlast"
        << QByteArrayList{"Line 45, section 15 \"T15\": " + noClosing +
                          ", so this line is not read"};

    // Each é takes two bytes, so this line is 2,000 bytes long and still allowed: the limit counts
    // characters.
    const QByteArray e1000 = QByteArray("é").repeated(1000);
    QTest::newRow("line of 1,000 characters") << "T\n" + e1000 + "\n\"\n" << QByteArrayList{};
    QTest::newRow("line of 1,001 characters")
        << "T\n" + e1000 + "x\n\"\n"
        << QByteArrayList{"Line 2, section 1 \"T\": the line is 1,001 characters long (more "
                          "than 1,000)"};
    // A header belongs to no section, so the entry names only the line. The three characters of
    // "// " count towards the 1,203.
    QTest::newRow("long header") << "// " + QByteArray(1200, 'h') + "\nT\na\n\"\n"
                                 << QByteArrayList{"Line 1: the line is 1,203 characters long "
                                                   "(more than 1,000)"};
    // The quoted title is cut to 60 characters, while the length given is that of the whole line.
    QTest::newRow("long title, shortened in every entry")
        << QByteArray(1500, 'T') + "\n\"\n"
        << QByteArrayList{"Line 1, section 1 \"" + QByteArray(60, 'T') +
                          "...\": the line is 1,500 characters long (more than 1,000)"};
    // The length is still checked on a line past the last section, and its entry comes after the
    // one about the limit.
    QTest::newRow("long line after the fifteenth section")
        << Sections(15) + QByteArray(1001, 'x') + "\n"
        << QByteArrayList{"Line 46" + tooMany,
                          "Line 46: the line is 1,001 characters long (more than 1,000)"};
}

void TestSpelling::bankStructure() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, entries);
    // With no speller the made-up titles and comments raise no word entries, so the rows show the
    // layout rules alone.
    QCOMPARE(Format(CheckCommentBank(Str(bytes), nullptr, ShortcutTable::Defaults())), entries);
}

void TestSpelling::bankShortcutWords_data() {
    QTest::addColumn<QByteArray>("lessWord"); // the word that stands for <
    QTest::addColumn<QByteArrayList>("entries");
    QTest::newRow("words of the table never marked")
        << QByteArray("Vorbz") << QByteArrayList{R"(Line 2, section 1 "T": unknown word "Blorf")"};
    // With no word of the table matching it, Vorbz is marked like Blorf. The two entries of the
    // line come in the order of the text.
    QTest::newRow("other words marked")
        << QByteArray("<")
        << QByteArrayList{R"(Line 2, section 1 "T": unknown word "Vorbz")",
                          R"(Line 2, section 1 "T": unknown word "Blorf")"};
}

void TestSpelling::bankShortcutWords() {
    QFETCH(QByteArray, lessWord);
    QFETCH(QByteArrayList, entries);
    ShortcutTable table = ShortcutTable::Defaults();
    // Both places get the same word, so the < in the bank stands for it whichever of the two is
    // used.
    table.words[6] = Str(lessWord);
    table.words[7] = Str(lessWord);
    // Vorbz also stands in the comment as plain text, and that is where it is marked when the
    // table does not hold it. Blorf is in neither table, so each row has at least one entry.
    const QByteArray bank = "T\n# and <'s friend met ~ Vorbz at* Blorf>\n\"\n";
    QCOMPARE(Format(CheckCommentBank(Str(bank), speller_.get(), table)), entries);
}

// Starts the tests with no GUI application object, so they run without a display. The .moc file is
// included below because a class with Q_OBJECT is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestSpelling)
#include "test_spelling.moc"

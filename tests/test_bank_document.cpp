// A bank opened for editing and saved: unchanged, every bank comes back byte for byte; edited,
// the loader reads exactly what was edited, in the bank's own encoding and line ends, and the
// lines left alone keep their bytes. What the loader would read otherwise is named before it
// is saved. And undo, redo and what counts as saved.
#include "bank/bank_document.h"
#include "bank/bank_history.h"
#include "bank/comment_bank.h"
#include "common/text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <random>

using namespace quillon;

namespace {

// The size is passed explicitly because bank bytes may hold NULs: in UTF-16 LE an "A" is 41 00,
// and a plain C-string copy would stop there.
std::string Std(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The way back from Std, again with an explicit size. Comparisons go through QByteArray so that
// QCOMPARE can print the differing bytes when it fails.
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // An unreadable bank stops the whole run rather than passing as an empty file, since empty
    // bytes are themselves a valid bank here.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Stands for the loader's reading of the bytes. It does not go through BankDocument, so the
// document's own view of a bank is checked against something other than itself.
CommentBank Loaded(const std::string& fileBytes) {
    return ShownBank(fileBytes);
}

// Used only for failure messages: the header on the first line, then one line per section with its
// title and comments joined by bars.
QString Describe(const CommentBank& bank) {
    QStringList out;
    out << (bank.header ? "header " + QString::fromStdString(*bank.header) : "no header");
    for (const CommentSection& s : bank.sections) {
        QStringList lines{"[" + QString::fromStdString(s.title) + "]"};
        for (const std::string& c : s.comments)
            lines << QString::fromStdString(c);
        out << lines.join(" | ");
    }
    return out.join("\n");
}

bool Same(const CommentBank& a, const CommentBank& b) {
    return SameContent(a, b);
}

// Every bank to hand: the fuzz corpora (any bytes are a bank to the loader), the test banks and
// the sample bank.
QStringList AllBanks() {
    QStringList files;
    // The fuzz corpus is found relative to the test data folder, so the two must keep their places
    // in the source tree.
    const QString data = QStringLiteral(QUILLON_TEST_DATA);
    for (const QString& folder : {data, data + "/../../fuzz/corpus"}) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // QDirIterator promises no order, so the list is sorted to give the rows the same order on
    // each run.
    files.sort();
    return files;
}

// ---- An independent account of what the edits make of the content ----

struct MirrorComment {
    std::string text;
    std::string original; // the line as the file wrote it (untrimmed); empty once edited
};
struct MirrorSection {
    std::string title;
    std::vector<MirrorComment> comments;
};
struct Mirror {
    std::optional<std::string> header;
    std::vector<MirrorSection> sections;

    // Drops the original lines and keeps only the trimmed texts, which is the form that Content()
    // and the loader are compared in.
    CommentBank Bank() const {
        CommentBank bank;
        bank.header = header;
        for (const MirrorSection& s : sections) {
            CommentSection& out = bank.sections.emplace_back();
            out.title = s.title;
            for (const MirrorComment& c : s.comments)
                out.comments.push_back(c.text);
        }
        return bank;
    }
};

// Header and titles come from the document's accessors, comments from the grammar text, where
// owners[i] tells what line i belongs to. In kCrafted, "   ~ homework is always on time.\t" gives
// the text without its blanks and an original with them.
Mirror MirrorOf(const BankDocument& doc) {
    Mirror m;
    m.header = doc.Header();
    std::vector<BankLineOwner> owners;
    // Must stay a named local: SplitLines returns views into it, and a temporary would leave them
    // dangling.
    const std::string text = doc.GrammarText(&owners);
    const std::vector<std::string_view> lines = SplitLines(text);
    // Every section is pushed before the comments are handed out, because the loop below indexes
    // m.sections by owner, and a section without comments needs its entry too.
    for (int k = 0; k < doc.SectionCount(); ++k)
        m.sections.push_back({doc.Title(k), {}});
    for (std::size_t i = 0; i < owners.size() && i < lines.size(); ++i)
        if (owners[i].kind == BankLineOwner::Comment)
            m.sections[owners[i].section].comments.push_back(
                {std::string(Trim(lines[i])), std::string(lines[i])});
    return m;
}

// Folds only A to Z, so "Apple" and "apple" compare equal and their order is left to the stable
// sort that calls this.
bool SortsBefore(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            // Compared as unsigned bytes: where char is signed, the 0xC3 that starts an accented
            // letter would be negative and sort before every ASCII letter.
            return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
        });
}

// Texts an edit may bring: plain, with blanks and breaks to be made one line, accents, and the
// ones the loader reads otherwise (a separator, a header's slashes).
const char* const kTexts[] = {
    "# tries hard.",   "~ homework is neat.", "  spaced  ",  "tab\there",     "two\r\nlines",
    "caf\xC3\xA9",     "\xE2\x80\x9Cquoted\xE2\x80\x9D",     "\xCE\xA9mega", "\"",
    "//slashes",       "",                    "   ",         "end\x1Astop",   "Zebra",
    "apple",           "Apple",               "\xEF\xBB\xBFmarked",           "\"\"",
};

std::string PickText(std::mt19937& rng) {
    // Both bounds of uniform_int_distribution are inclusive, hence the size less one.
    return kTexts[std::uniform_int_distribution<std::size_t>(0, std::size(kTexts) - 1)(rng)];
}

// Gives 0 to below - 1, and 0 when there is nothing to pick from. In an empty bank the index 0
// therefore points at nothing, and the document is expected to refuse the edit.
int Pick(std::mt19937& rng, int below) {
    return below <= 0 ? 0 : std::uniform_int_distribution<int>(0, below - 1)(rng);
}

// One random edit, made to both; false when the document refused it.
bool RandomEdit(std::mt19937& rng, BankHistory& history, Mirror& m) {
    const BankDocument& doc = history.Document();
    // Text typed in the editor, as it would be given to the file.
    const std::string text = doc.ForFile(PickText(rng));
    // The document stores text as one trimmed line, so the mirror records this form and not the
    // text as typed.
    const std::string one = BankDocument::OneLine(text);
    const int sections = static_cast<int>(m.sections.size());
    const int k = Pick(rng, sections);
    // Without the check for no sections, m.sections[k] would read past the end of an empty vector.
    const int comments = sections ? static_cast<int>(m.sections[k].comments.size()) : 0;
    const int j = Pick(rng, comments);
    const int j2 = Pick(rng, comments);
    // Eleven kinds of edit, 0 to 10; 10 lands in the default case and duplicates a line. In each
    // case the mirror changes only after Apply returned true, so a refused edit leaves both sides
    // as they were.
    switch (Pick(rng, 11)) {
    case 0:
        // The lambda's result tells Apply whether anything changed. It is worked out here by
        // comparing the header before and after, so setting the same header again counts as no
        // edit.
        if (!history.Apply("header", [&](BankDocument& d) {
                const std::optional<std::string> before = d.Header();
                d.SetHeader(text);
                return d.Header() != before;
            }))
            return false;
        // A text that comes out blank takes the header away instead of leaving an empty one.
        m.header = one.empty() ? std::nullopt : std::optional<std::string>(one);
        return true;
    case 1: {
        // One place more than there are sections, so that appending at the end is tried as well.
        const int at = Pick(rng, sections + 1);
        if (!history.Apply("add section", [&](BankDocument& d) { return d.AddSection(at, text); }))
            return false;
        m.sections.insert(m.sections.begin() + at, {one, {}});
        return true;
    }
    case 2:
        if (!history.Apply("rename", [&](BankDocument& d) { return d.RenameSection(k, text); }))
            return false;
        m.sections[k].title = one;
        return true;
    case 3:
        if (!history.Apply("remove section", [&](BankDocument& d) { return d.RemoveSection(k); }))
            return false;
        m.sections.erase(m.sections.begin() + k);
        return true;
    case 4: {
        const int to = Pick(rng, sections);
        if (!history.Apply("move section", [&](BankDocument& d) { return d.MoveSection(k, to); }))
            return false;
        MirrorSection s = m.sections[k];
        m.sections.erase(m.sections.begin() + k);
        // The target index counts after the removal: moving section 0 of A, B, C to 2 leaves B, C
        // and then gives B, C, A. It stays in range because it is at most the old count less one.
        m.sections.insert(m.sections.begin() + to, s);
        return true;
    }
    case 5: {
        const int at = Pick(rng, comments + 1);
        if (!history.Apply("add line", [&](BankDocument& d) { return d.AddComment(k, at, text); }))
            return false;
        // The empty original marks the line as new, so its written bytes are not compared with the
        // file's later on.
        m.sections[k].comments.insert(m.sections[k].comments.begin() + at, {one, {}});
        return true;
    }
    case 6:
        if (!history.Apply("edit line", [&](BankDocument& d) { return d.SetComment(k, j, text); }))
            return false;
        // Reached only when the text really changed; setting a comment to what it already says
        // makes Apply return false, and the original bytes are still expected.
        m.sections[k].comments[j] = {one, {}};
        return true;
    case 7:
        if (!history.Apply("delete line", [&](BankDocument& d) { return d.RemoveComment(k, j); }))
            return false;
        m.sections[k].comments.erase(m.sections[k].comments.begin() + j);
        return true;
    case 8: {
        if (!history.Apply("move line", [&](BankDocument& d) { return d.MoveComment(k, j, j2); }))
            return false;
        auto& c = m.sections[k].comments;
        // A copy, since the erase below would invalidate a reference. It carries the original with
        // it, so a moved line must still be written with its old blanks.
        const MirrorComment moved = c[j];
        c.erase(c.begin() + j);
        c.insert(c.begin() + j2, moved);
        return true;
    }
    case 9:
        if (!history.Apply("sort", [&](BankDocument& d) { return d.SortComments(k); }))
            return false;
        // Stable, so that lines differing only in case keep their order, as the document's sort
        // must too. The originals travel with their lines: sorting does not count as editing them.
        std::stable_sort(m.sections[k].comments.begin(), m.sections[k].comments.end(),
                         [](const MirrorComment& a, const MirrorComment& b) {
                             return SortsBefore(a.text, b.text);
                         });
        return true;
    default:
        if (!history.Apply("duplicate", [&](BankDocument& d) { return d.DuplicateComment(k, j); }))
            return false;
        // The copy goes right after its source with an empty original, so only its text is
        // checked. The inserted value is built before the vector shifts its elements.
        m.sections[k].comments.insert(m.sections[k].comments.begin() + j + 1,
                                      {m.sections[k].comments[j].text, {}});
        return true;
    }
}

// The lines of the written bank owned by each comment, as written.
std::vector<std::vector<std::string>> WrittenComments(const BankDocument& doc) {
    std::vector<BankLineOwner> owners;
    const std::string text = doc.GrammarText(&owners);
    const std::vector<std::string_view> lines = SplitLines(text);
    // Sized by the section count up front, so the indexes match the mirror's even for sections
    // with no comments.
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(doc.SectionCount()));
    for (std::size_t i = 0; i < owners.size() && i < lines.size(); ++i)
        if (owners[i].kind == BankLineOwner::Comment)
            out[owners[i].section].emplace_back(lines[i]);
    return out;
}

// Two sections, with blanks around the header, a comment and a separator, and an empty line that
// belongs to no comment. Section 0 holds two comments, and the padded homework line is comment 1,
// which later tests edit. It holds no NUL, so building a QByteArray from data() takes all of it.
const std::string kCrafted = "  // Year 7 effort \t\r\n"
                             "Effort\r\n"
                             "# tries hard in every lesson.\r\n"
                             "   ~ homework is always on time.\t\r\n"
                             "\r\n"
                             " \" \r\n"
                             "Behaviour\r\n"
                             "# is polite and helpful.\r\n"
                             "\"\r\n";

} // namespace

// Qt Test pairs each test with the slot of the same name ending in _data and runs the test once
// per row, so a renamed test needs its data slot renamed as well.
class TestBankDocument : public QObject {
    Q_OBJECT
  private slots:
    void everyBankComesBackUnchanged_data();
    void everyBankComesBackUnchanged();
    void randomEditsReadBackAsEdited_data();
    void randomEditsReadBackAsEdited();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void endsOfTheFileKept_data();
    void endsOfTheFileKept();
    void hazardsNamed_data();
    void hazardsNamed();
    void textsMadeOneLine_data();
    void textsMadeOneLine();
    void sectionLimit();
    void undoRedoAndSaved();
};

void TestBankDocument::everyBankComesBackUnchanged_data() {
    QTest::addColumn<QString>("path");
    const QStringList files = AllBanks();
    // Catches a wrong or missing folder, which the iterator would pass over in silence, leaving
    // the tests with little or nothing to check.
    QVERIFY(files.size() > 40);
    for (const QString& f : files)
        QTest::newRow(qPrintable(QDir(QStringLiteral(QUILLON_TEST_DATA "/../..")).relativeFilePath(f)))
            << f;
}

void TestBankDocument::everyBankComesBackUnchanged() {
    QFETCH(QString, path);
    const std::string bytes = Std(ReadAll(path));
    const BankDocument doc = BankDocument::FromFile(bytes);
    // QByteArray comparison covers every byte, so line ends, byte-order marks and anything after
    // the last separator must all survive.
    QCOMPARE(Bytes(doc.FileBytes()), Bytes(bytes));
    // The editor shows what the window shows, and names nothing amiss.
    QVERIFY2(Same(doc.Content(), Loaded(bytes)),
             qPrintable(Describe(doc.Content()) + "\n--- loaded ---\n" + Describe(Loaded(bytes))));
    QVERIFY(doc.ReadsAsShown());
    QVERIFY(doc.Hazards().empty());
    // Its grammar text is the file's, line for line.
    std::string grammar = BankBytesAsUtf8(bytes);
    // The grammar text carries no byte-order mark, so it is taken off the expected text before the
    // lines are compared.
    if (grammar.compare(0, 3, "\xEF\xBB\xBF") == 0)
        grammar.erase(0, 3);
    const std::vector<std::string_view> want = SplitLines(grammar);
    const std::string written = doc.GrammarText();
    const std::vector<std::string_view> got = SplitLines(written);
    // Has to come before the loop: QCOMPARE returns from the test when it fails, which keeps
    // want[i] within range.
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        QCOMPARE(Bytes(std::string(got[i])), Bytes(std::string(want[i])));
}

void TestBankDocument::randomEditsReadBackAsEdited_data() {
    // The same banks serve both tests, so a file added to the corpus is also put through the
    // random edits.
    everyBankComesBackUnchanged_data();
}

void TestBankDocument::randomEditsReadBackAsEdited() {
    QFETCH(QString, path);
    const std::string bytes = Std(ReadAll(path));
    // Seeded by the file's name: the same sequences on every run.
    std::mt19937 rng(static_cast<unsigned>(qHash(QFileInfo(path).fileName())));
    int clean = 0;
    int hazards = 0;
    for (int sequence = 0; sequence < 40; ++sequence) {
        // Each sequence starts again from the file's bytes while the generator runs on, so the
        // forty sequences differ from one another.
        BankHistory history(BankDocument::FromFile(bytes));
        Mirror mirror = MirrorOf(history.Document());
        const int steps = 1 + Pick(rng, 12);
        // Counts accepted edits only. A refused one leaves no undo step, and the undo and redo
        // checks below rely on the exact number.
        int made = 0;
        for (int step = 0; step < steps; ++step)
            made += RandomEdit(rng, history, mirror) ? 1 : 0;
        const BankDocument& doc = history.Document();
        const CommentBank expected = mirror.Bank();
        // Checks the edits in memory first, so that a failure further down points at writing or
        // reading rather than at the edit itself.
        QVERIFY2(Same(doc.Content(), expected),
                 qPrintable(Describe(doc.Content()) + "\n--- expected ---\n" + Describe(expected)));

        // Saved and read again: exactly the edited bank, unless the editor named why not.
        const std::string saved = doc.FileBytes();
        const bool readsAsEdited = Same(Loaded(saved), expected);
        // Equality in both directions: a bank that reads back differently with no hazard named
        // fails, and so does a hazard named for a bank that reads back as edited.
        QVERIFY2(readsAsEdited == doc.Hazards().empty(),
                 qPrintable(QStringLiteral("sequence %1: %2 hazards; loaded:\n")
                                .arg(sequence)
                                .arg(doc.Hazards().size()) +
                            Describe(Loaded(saved)) + "\n--- expected ---\n" +
                            Describe(expected)));
        QCOMPARE(doc.ReadsAsShown(), readsAsEdited);
        (readsAsEdited ? clean : hazards)++;

        // Read again, the saved bank is the same bank, and saves to the same bytes.
        const BankDocument again = BankDocument::FromFile(saved);
        // Holds for banks with hazards too: whatever was saved must open and save again without a
        // byte changing.
        QCOMPARE(Bytes(again.FileBytes()), Bytes(saved));
        // New text must not make the saved bytes be taken for another encoding when the bank is
        // next opened.
        QCOMPARE(again.Encoding(), doc.Encoding());

        // The lines no edit touched are written as the file wrote them, blanks and all.
        const std::vector<std::vector<std::string>> written = WrittenComments(doc);
        // Lines with an empty original were added, edited or duplicated and are passed over. Moved
        // and sorted lines still have theirs and are checked in their new places.
        for (std::size_t s = 0; s < mirror.sections.size(); ++s)
            for (std::size_t c = 0; c < mirror.sections[s].comments.size(); ++c)
                if (!mirror.sections[s].comments[c].original.empty())
                    QCOMPARE(Bytes(written[s][c]), Bytes(mirror.sections[s].comments[c].original));

        // Every step undone, the file is as it was; redone, as edited.
        BankHistory undone = history;
        for (int i = 0; i < made; ++i)
            QVERIFY(undone.Undo());
        // Exactly the accepted edits were recorded. This needs the longest sequence, twelve steps,
        // to fit within BankHistory::kMostSteps, or the oldest steps would be gone.
        QVERIFY(!undone.CanUndo());
        QCOMPARE(Bytes(undone.Document().FileBytes()), Bytes(bytes));
        for (int i = 0; i < made; ++i)
            QVERIFY(undone.Redo());
        QCOMPARE(Bytes(undone.Document().FileBytes()), Bytes(saved));
    }
    // Most sequences stay clean; the texts that read otherwise come up now and then.
    QVERIFY2(clean > 10, qPrintable(QString::number(clean)));
}

void TestBankDocument::untouchedLinesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // the second comment of "Effort" edited
    QTest::addColumn<QString>("edit");     // as typed, UTF-8

    QByteArray after(kCrafted.data());
    // The edited line loses its leading blanks and trailing tab but keeps its line end; the other
    // lines must stay exactly as they are.
    after.replace("   ~ homework is always on time.\t\r\n", "~ homework is late.\r\n");
    QTest::newRow("CR LF, blanks kept") << QByteArray(kCrafted.data()) << after
                                        << "  ~ homework is late. ";
    QByteArray lf = QByteArray(kCrafted.data()).replace("\r\n", "\n");
    // replace() changes the array in place, so it is given a copy; after itself has to stay CR LF
    // for the rows further down.
    QTest::newRow("LF") << lf << QByteArray(after).replace("\r\n", "\n") << "~ homework is late.";
    QByteArray cr = QByteArray(kCrafted.data()).replace("\r\n", "\r");
    QTest::newRow("CR") << cr << QByteArray(after).replace("\r\n", "\r") << "~ homework is late.";
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + QByteArray(kCrafted.data())
                                << "\xEF\xBB\xBF" + after << "~ homework is late.";

    // An 8-bit bank gets its new text in its own code page.
    QByteArray latin = QByteArray(kCrafted.data()).replace("helpful", "serviable (\xE9t\xE9)");
    QByteArray latinAfter = QByteArray(after).replace("helpful", "serviable (\xE9t\xE9)");
    latinAfter.replace("~ homework is late.", "~ homework is caf\xE9.");
    QTest::newRow("Windows-1252") << latin << latinAfter << "~ homework is caf\xC3\xA9.";

    // UTF-16 both ways, with the mark kept and each line in two bytes a unit.
    for (const bool big : {false, true}) {
        // Writes the mark, then each code unit in the chosen byte order: é, U+00E9, becomes E9 00
        // little-endian and 00 E9 big-endian.
        const auto utf16 = [big](const QByteArray& utf8) {
            const QString s = QString::fromUtf8(utf8);
            QByteArray out = big ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
            for (QChar c : s) {
                const char hi = static_cast<char>(c.unicode() >> 8);
                const char lo = static_cast<char>(c.unicode() & 0xFF);
                out += big ? hi : lo;
                out += big ? lo : hi;
            }
            return out;
        };
        // An accent is put in a line the edit leaves alone, so the kept lines are not all plain
        // ASCII.
        const QByteArray withAccent = QByteArray(kCrafted.data()).replace("helpful", "h\xC3\xA9lpful");
        const QByteArray withAccentAfter = QByteArray(after).replace("helpful", "h\xC3\xA9lpful");
        QTest::newRow(big ? "UTF-16 BE" : "UTF-16 LE")
            << utf16(withAccent) << utf16(withAccentAfter) << "~ homework is late.";
    }
}

void TestBankDocument::untouchedLinesKeepTheirBytes() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, edit);
    BankDocument doc = BankDocument::FromFile(Std(before));
    QCOMPARE(Bytes(doc.FileBytes()), before);
    // ForFile turns the typed UTF-8 into the bank's own form before the text is stored. Comment 1
    // of section 0 is the homework line in every row.
    QVERIFY(doc.SetComment(0, 1, doc.ForFile(edit.toStdString())));
    QCOMPARE(Bytes(doc.FileBytes()), after);
    QVERIFY(doc.Hazards().empty());
    QVERIFY(Same(Loaded(doc.FileBytes()), doc.Content()));
}

void TestBankDocument::endsOfTheFileKept_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // a section "New" with a line "# is new." added last

    QTest::newRow("closed, line end")
        << QByteArray("A\r\n# a.\r\n\"\r\n") << QByteArray("A\r\n# a.\r\n\"\r\nNew\r\n# is new.\r\n\"\r\n");
    // The old last separator gains a line end because lines now follow it, and the new last
    // separator goes without one, so the file still ends as it did.
    QTest::newRow("closed, no line end at the end")
        << QByteArray("A\n# a.\n\"") << QByteArray("A\n# a.\n\"\nNew\n# is new.\n\"");
    // The new section goes in before the Ctrl+Z; written after it, the section would never be
    // read.
    QTest::newRow("after a Ctrl+Z, nothing is read")
        << QByteArray("A\r\n# a.\r\n\"\r\n\x1Ajunk\r\n")
        << QByteArray("A\r\n# a.\r\n\"\r\nNew\r\n# is new.\r\n\"\r\n\x1Ajunk\r\n");
    // The last section never closed: its last line, never read, stays last and unread.
    QTest::newRow("no separator line, last line unread")
        << QByteArray("A\n# a.\nlost line\n")
        << QByteArray("A\n# a.\n\"\nNew\n# is new.\nlost line\n");
    // B has a title but no separator of its own, so one must be written before the new section or
    // "New" would be read as a comment of B.
    QTest::newRow("title is the last line")
        << QByteArray("A\n# a.\n\"\nB") << QByteArray("A\n# a.\n\"\nB\n\"\nNew\n# is new.\n\"");
    // The blank lines stay at the very end of the file, and the new section is placed before them.
    QTest::newRow("blank lines after the last separator")
        << QByteArray("A\n# a.\n\"\n\n\n") << QByteArray("A\n# a.\n\"\nNew\n# is new.\n\"\n\n\n");
    // With no lines to take a line end from, the new ones get CR LF.
    QTest::newRow("empty file") << QByteArray() << QByteArray("New\r\n# is new.\r\n\"\r\n");
    QTest::newRow("header only") << QByteArray("// Head\n") << QByteArray("// Head\nNew\n# is new.\n\"\n");
}

void TestBankDocument::endsOfTheFileKept() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    BankDocument doc = BankDocument::FromFile(Std(before));
    // Taken before the section is added, so it is both the place to append at and the index of the
    // new section afterwards.
    const int count = doc.SectionCount();
    QVERIFY(doc.AddSection(count, "New"));
    QVERIFY(doc.AddComment(count, 0, "# is new."));
    QCOMPARE(Bytes(doc.FileBytes()), after);
    QVERIFY(doc.Hazards().empty());
    QVERIFY(Same(Loaded(doc.FileBytes()), doc.Content()));
}

void TestBankDocument::hazardsNamed_data() {
    // The edit column picks a case in the test's switch. A section or line of -1 means the hazard
    // is not tied to one.
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("hazard");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("line");
    const QByteArray two = "A\r\n# a.\r\n\"\r\n//B\r\n# b.\r\n\"\r\n";
    QTest::newRow("a line that ends the section") << two << 0 << int(BankHazard::EndsSection) << 0 << 1;
    // "//B" is harmless as the second title, but removing the first section makes it the first
    // line of the file, where slashes mean a header.
    QTest::newRow("a first title taken for the header")
        << two << 1 << int(BankHazard::ReadAsHeader) << 0 << -1;
    // With no separator line this bank is a single section, so the untitled one added at index 1
    // comes last.
    QTest::newRow("an empty last section ending the file shows no tab")
        << QByteArray("A\n# a.\nB\n# b.\nlost\n") << 2 << int(BankHazard::HiddenSection) << 1
        << -1;
    QByteArray sixteen;
    for (int k = 1; k <= 16; ++k)
        sixteen += "T" + QByteArray::number(k) + "\r\n# c.\r\n\"\r\n";
    // Removing one section moves those behind it up, so one that lay past the limit would now be
    // read. The row needs kMaxSections to be below sixteen.
    QTest::newRow("sections never read would be read")
        << sixteen << 3 << int(BankHazard::UnreadLinesRead) << -1 << -1;
    // Removing section 0 puts the mark at the start of the file, where it is read as a mark and
    // not as part of the title. The literal is split before B because B is a hexadecimal digit and
    // would join the \xBF escape.
    QTest::newRow("a byte-order mark brought to the start")
        << QByteArray("A\n\"\n\xEF\xBB\xBF" "B\n# b.\n\"\n") << 3 << int(BankHazard::ReadOtherwise)
        << -1 << -1;
}

void TestBankDocument::hazardsNamed() {
    QFETCH(QByteArray, bank);
    QFETCH(int, edit);
    QFETCH(int, hazard);
    QFETCH(int, section);
    QFETCH(int, line);
    BankDocument doc = BankDocument::FromFile(Std(bank));
    // The bank starts without hazards, so the one found later must come from the edit.
    QVERIFY(doc.Hazards().empty());
    switch (edit) {
    case 0:
        // Trimmed, this text is a lone separator. The edit is still accepted: hazards are
        // reported, not refused.
        QVERIFY(doc.AddComment(0, 1, "  \"  "));
        break;
    case 1:
        QVERIFY(doc.RemoveSection(0));
        break;
    case 2:
        QVERIFY(doc.AddSection(1, ""));
        break;
    default:
        QVERIFY(doc.RemoveSection(0));
        break;
    }
    const std::vector<BankHazardAt> found = doc.Hazards();
    QCOMPARE(found.size(), std::size_t{1});
    QCOMPARE(int(found[0].hazard), hazard);
    QCOMPARE(found[0].section, section);
    QCOMPARE(found[0].line, line);
    QVERIFY(!doc.ReadsAsShown());
    QVERIFY(!Same(Loaded(doc.FileBytes()), doc.Content()));
}

void TestBankDocument::textsMadeOneLine_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("line");
    // The control byte at the end goes along with the blanks.
    QTest::newRow("trimmed as the loader trims") << QByteArray(" \t# is kind. \x01") << QByteArray("# is kind.");
    // Each break character becomes one blank, so CR LF leaves two between "one" and "two".
    QTest::newRow("line breaks") << QByteArray("one\r\ntwo\rthree\nfour") << QByteArray("one  two three four");
    QTest::newRow("Ctrl+Z") << QByteArray("stop\x1Ahere") << QByteArray("stop here");
    // Once the mark is gone, the blanks behind it count as leading ones and are trimmed as well.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF  text") << QByteArray("text");
    QTest::newRow("blank") << QByteArray(" \r\n ") << QByteArray();
}

void TestBankDocument::textsMadeOneLine() {
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, line);
    QCOMPARE(Bytes(BankDocument::OneLine(Std(typed))), line);
    // A blank comment is refused; the line is as made.
    BankDocument doc = BankDocument::FromFile("T\r\n\"\r\n");
    QCOMPARE(doc.AddComment(0, 0, Std(typed)), !line.isEmpty());
    if (!line.isEmpty())
        QCOMPARE(Bytes(doc.Comment(0, 0)), line);
}

void TestBankDocument::sectionLimit() {
    BankDocument doc;
    for (int k = 0; k < kMaxSections; ++k)
        QVERIFY(doc.AddSection(k, "T" + std::to_string(k)));
    // Place 0 is valid whatever the count, so the refusal must come from the limit and not from
    // the index.
    QVERIFY(!doc.AddSection(0, "one too many"));
    QCOMPARE(doc.SectionCount(), kMaxSections);
    QVERIFY(Same(Loaded(doc.FileBytes()), doc.Content()));
    // A bank filled right up to the limit must load in full, with nothing reported as left over.
    QVERIFY(!ParseCommentBank(doc.FileBytes()).overflow);
}

void TestBankDocument::undoRedoAndSaved() {
    BankHistory history(BankDocument::FromFile(kCrafted));
    QVERIFY(!history.Modified());
    QVERIFY(!history.CanUndo());
    // A change that changes nothing is no step.
    QVERIFY(!history.Apply("Edit Line", [](BankDocument& d) {
        return d.SetComment(0, 0, "# tries hard in every lesson.");
    }));
    QVERIFY(!history.CanUndo());
    QVERIFY(history.Apply("Delete Line", [](BankDocument& d) { return d.RemoveComment(0, 0); }));
    // The names are only labels for the step, so an added line may be called a sort. One comment
    // is left after the deletion, and place 1 appends after it.
    QVERIFY(history.Apply("Sort Lines", [](BankDocument& d) { return d.AddComment(0, 1, "a"); }));
    QVERIFY(history.Modified());
    QCOMPARE(history.UndoName(), std::string("Sort Lines"));
    QVERIFY(history.Undo());
    QCOMPARE(history.UndoName(), std::string("Delete Line"));
    QCOMPARE(history.RedoName(), std::string("Sort Lines"));
    // Marks the state with one step done and one undone. Being modified depends on the distance
    // from this point, so undoing past it counts as a change and redoing back to it does not.
    history.MarkSaved();
    QVERIFY(!history.Modified());
    QVERIFY(history.Undo());
    QVERIFY(history.Modified());
    QCOMPARE(Bytes(history.Document().FileBytes()), Bytes(kCrafted));
    QVERIFY(history.Redo());
    QVERIFY(!history.Modified());
    // A new change drops what Redo would have made.
    QVERIFY(history.Apply("Add Line", [](BankDocument& d) { return d.AddComment(0, 0, "b"); }));
    QVERIFY(!history.CanRedo());
    // Only so many steps are kept.
    for (std::size_t i = 0; i < BankHistory::kMostSteps + 10; ++i)
        QVERIFY(history.Apply("Add Line", [](BankDocument& d) { return d.AddComment(0, 0, "x"); }));
    std::size_t undone = 0;
    while (history.Undo())
        ++undone;
    QCOMPARE(undone, BankHistory::kMostSteps);
}

// Runs the tests without creating a QApplication, which is enough as nothing here needs an event
// loop or windows.
QTEST_APPLESS_MAIN(TestBankDocument)
#include "test_bank_document.moc"

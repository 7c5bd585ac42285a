// The report box counts kept up to date paragraph by paragraph must always equal counting the
// whole plain text, whatever edit, undo or replacement the box goes through.
#include "support/gui_test_main.h"
#include "compose/report.h"
#include "compose/report_counts.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <random>

using namespace quillon;

namespace {

// The reference for the kept counts: it recounts the box from nothing, over the UTF-8 bytes of its
// plain text. toPlainText() turns paragraph breaks and U+2028 into line feeds and U+00A0 into a
// plain space.
ReportCounts CountWhole(const QPlainTextEdit& box) {
    const QByteArray utf8 = box.toPlainText().toUtf8();
    // The view points into utf8, so utf8 must outlive both counts.
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return {CountCharacters(bytes), CountWords(bytes)};
}

// A macro, because a failing QCOMPARE returns from the function it stands in: here that ends the
// test itself, and the failure is reported at the line of the check.
#define CHECK_COUNTS(box)                                                                          \
    do {                                                                                           \
        const ReportCounts kept = CountReport(*(box).document());                                  \
        const ReportCounts whole = CountWhole(box);                                                \
        QCOMPARE(kept.characters, whole.characters);                                               \
        QCOMPARE(kept.words, whole.words);                                                         \
    } while (false)

// Replaces removeCount characters from position on with insert. insertText() removes the selection
// and inserts in one undo step, so a single undo() takes back the whole edit. position +
// removeCount must not pass the end of the text.
void Edit(QPlainTextEdit& box, int position, int removeCount, const QString& insert) {
    QTextCursor cursor(box.document());
    cursor.setPosition(position);
    cursor.setPosition(position + removeCount, QTextCursor::KeepAnchor);
    cursor.insertText(insert);
}

} // namespace

class TestReportCounts : public QObject {
    Q_OBJECT
  private slots:
    void editsUndoAndRedo_data();
    void editsUndoAndRedo();
    void replacingAndClearing();
    void randomEdits();
};

void TestReportCounts::editsUndoAndRedo_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removeCount");
    QTest::addColumn<QString>("insert");

    // 27 characters: 15 in the first paragraph, the break at index 15, then 11 more. So 27 is the
    // end of the text, and removing 2 from 14 takes the full stop and the break, leaving "hardHe".
    const QString two = QStringLiteral("Sam works hard.\nHe is kind.");
    QTest::newRow("append a comment") << two << 27 << 0 << QStringLiteral(" He (e.g.) tries.");
    QTest::newRow("new paragraph at the end") << two << 27 << 0 << QStringLiteral("\n");
    QTest::newRow("append to an empty box") << QString() << 0 << 0 << QStringLiteral("Sam.");
    QTest::newRow("split a word") << two << 6 << 0 << QStringLiteral("\n");
    QTest::newRow("join two paragraphs") << two << 15 << 1 << QString();
    QTest::newRow("join into one word") << two << 14 << 2 << QString();
    QTest::newRow("remove the last paragraph") << two << 15 << 12 << QString();
    QTest::newRow("remove everything") << two << 0 << 27 << QString();
    // Removing 4 from 1 leaves "a" and "d" on two lines. CR LF and a lone CR each start a
    // paragraph, so the result is "ax", "y", "z", "d".
    QTest::newRow("replace across paragraphs")
        << QStringLiteral("a\nb\nc\nd") << 1 << 4 << QStringLiteral("x\r\ny\rz");
    QTest::newRow("insert at the start") << two << 0 << 0 << QStringLiteral("Report: ");
    QTest::newRow("no-break space splits words")
        << QStringLiteral("well\u00A0done") << 4 << 1 << QStringLiteral("\u00A0\u00A0");
    QTest::newRow("line separator counts as a line break")
        << QStringLiteral("one\u2028two") << 3 << 0 << QStringLiteral("\u2028");
    // Positions count UTF-16 units. The face takes units 2 and 3, so the insertion lands just
    // before its surrogate pair.
    QTest::newRow("characters beyond the basic plane")
        << QStringLiteral("tr\U0001F600s") << 2 << 0 << QStringLiteral("\U0001F44D ok");
    // The first two units form a valid pair, U+10000; the third has no partner.
    QTest::newRow("lone surrogates")
        << QStringLiteral("ab") << 1 << 0 << QString(QChar(0xD800)) + QChar(0xDC00) + QChar(0xD801);
    QTest::newRow("accents") << QStringLiteral("Zoë est très") << 12 << 0
                             << QStringLiteral(" appliquée.");
}

void TestReportCounts::editsUndoAndRedo() {
    QFETCH(QString, initial);
    QFETCH(int, position);
    QFETCH(int, removeCount);
    QFETCH(QString, insert);

    QPlainTextEdit box;
    // Counting the empty box first makes setPlainText() a change to a document that already has
    // counts.
    CountReport(*box.document());
    box.setPlainText(initial);
    CHECK_COUNTS(box);
    const QString before = box.toPlainText();
    Edit(box, position, removeCount, insert);
    CHECK_COUNTS(box);
    box.undo();
    QCOMPARE(box.toPlainText(), before);
    CHECK_COUNTS(box);
    box.redo();
    CHECK_COUNTS(box);
}

void TestReportCounts::replacingAndClearing() {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("Text before the counts start.\nSecond line."));
    CHECK_COUNTS(box); // the first call counts what is already there
    box.appendPlainText(QStringLiteral("Third line."));
    CHECK_COUNTS(box);
    box.clear();
    CHECK_COUNTS(box);
    // A fixed value as well, because two counts that agree could both be wrong.
    QCOMPARE(CountReport(*box.document()).characters, std::size_t{0});
    box.insertPlainText(QStringLiteral("After clearing.\n\nTwo breaks."));
    CHECK_COUNTS(box);
    box.selectAll();
    box.insertPlainText(QStringLiteral("All replaced."));
    CHECK_COUNTS(box);
    box.setPlainText(QString());
    CHECK_COUNTS(box);
}

void TestReportCounts::randomEdits() {
    // Twelve pieces; the index drawn below runs from 0 to 11 and must change with them.
    static const QString pieces[] = {QStringLiteral("Sam"),
                                     QStringLiteral(" "),
                                     QStringLiteral("."),
                                     QStringLiteral("\n"),
                                     QStringLiteral("hard-working"),
                                     QStringLiteral("(e.g."),
                                     QStringLiteral("\u00A0"),
                                     QStringLiteral("\r\n"),
                                     QStringLiteral("é"),
                                     QStringLiteral("\u2028"),
                                     QStringLiteral("\t"),
                                     QStringLiteral("don't")};
    std::mt19937 rng(20240611);
    QPlainTextEdit box;
    CountReport(*box.document());
    for (int step = 0; step < 1500; ++step) {
        // characterCount() includes the final paragraph separator, so an empty box gives 1 and a
        // length of 0.
        const int length = box.document()->characterCount() - 1;
        std::uniform_int_distribution<int> pos(0, length);
        const int at = pos(rng);
        // 0 to 5 insert, 6 and 7 remove, 8 undoes and 9 redoes, so the text tends to grow.
        const int action = std::uniform_int_distribution<int>(0, 9)(rng);
        if (action < 6) {
            QString text;
            for (int k = std::uniform_int_distribution<int>(1, 4)(rng); k > 0; --k)
                text += pieces[std::uniform_int_distribution<std::size_t>(0, 11)(rng)];
            Edit(box, at, 0, text);
        } else if (action < 8) {
            // The limit keeps the selection inside the text: at 15 of 20 characters, at most 5 are
            // removed.
            Edit(box, at, std::uniform_int_distribution<int>(0, std::min(8, length - at))(rng),
                 QString());
        } else if (action == 8) {
            box.undo();
        } else {
            box.redo();
        }
        // Checked after each step, so a failure points at the edit that caused it.
        CHECK_COUNTS(box);
    }
}

QUILLON_GUI_TEST_MAIN(TestReportCounts)
#include "test_report_counts.moc"

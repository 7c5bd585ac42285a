// A section view reads back the same lines whether it is hidden or shown when they are set, and
// a hidden view shows them, from the first line, once it is shown.
#include "support/gui_test_main.h"
#include "bank/section_view.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

using namespace quillon;

class TestSectionView : public QObject {
    Q_OBJECT
  private slots:
    void hiddenViewReadsLikeShown_data();
    void hiddenViewReadsLikeShown();
    void newLinesWhileHiddenStartAtTheFirstLine();
};

void TestSectionView::hiddenViewReadsLikeShown_data() {
    QTest::addColumn<QStringList>("lines");
    // Five characters over the limit, so the view cannot show this line whole, yet Lines() must
    // still return all of it.
    const QString longLine = QString(SectionView::kLongestShownLine + 5, QLatin1Char('x'));
    QTest::newRow("no lines") << QStringList{};
    QTest::newRow("one empty line") << QStringList{QString()};
    QTest::newRow("comments") << QStringList{"# tries hard.", "~ homework is on time.", "é ok"};
    QTest::newRow("a line too long to show whole") << QStringList{"short", longLine, "after"};
    QTest::newRow("the first line too long") << QStringList{longLine, "after"};
}

// Both views get the same lines, one while hidden, and must answer alike before and after the
// hidden one appears.
void TestSectionView::hiddenViewReadsLikeShown() {
    QFETCH(QStringList, lines);
    QWidget window;
    auto* shown = new SectionView(false, &window);
    auto* hidden = new SectionView(false, &window);
    // Hidden before the window is shown: show() on a parent leaves explicitly hidden children
    // hidden.
    hidden->hide();
    window.show();
    shown->SetLines(lines);
    hidden->SetLines(lines);

    QCOMPARE(hidden->Lines(), lines);
    QCOMPARE(hidden->Lines(), shown->Lines());
    QCOMPARE(hidden->Text(), shown->Text());
    QCOMPARE(hidden->LineCount(), shown->LineCount());
    QCOMPARE(hidden->CaretLine(), shown->CaretLine());
    QCOMPARE(hidden->CaretLineText(), shown->CaretLineText());

    hidden->show();
    // Compared with the other view and not with lines, as a line over the limit may be shown
    // differently from how it is stored.
    QCOMPARE(hidden->toPlainText(), shown->toPlainText());
    QCOMPARE(hidden->Lines(), lines);
    QCOMPARE(hidden->Text(), shown->Text());
    QCOMPARE(hidden->CaretLineText(), shown->CaretLineText());
}

// A caret and selection left from the old lines must not carry over to lines set while the view is
// hidden.
void TestSectionView::newLinesWhileHiddenStartAtTheFirstLine() {
    QWidget window;
    auto* view = new SectionView(false, &window);
    window.show();
    view->SetLines({"a", "b", "c"});
    QTextCursor cursor(view->document()->findBlockByNumber(2));
    cursor.select(QTextCursor::BlockUnderCursor);
    view->setTextCursor(cursor);
    QCOMPARE(view->CaretLineText(), QString("c"));

    view->hide();
    view->SetLines({"d", "e", "f"});
    // The caret is checked while still hidden and again after show(), which must not bring back
    // the old place.
    QCOMPARE(view->CaretLine(), 0);
    QCOMPARE(view->CaretLineText(), QString("d"));
    view->show();
    QCOMPARE(view->CaretLine(), 0);
    QCOMPARE(view->CaretLineText(), QString("d"));
    QVERIFY(!view->textCursor().hasSelection());
    QCOMPARE(view->toPlainText(), QString("d\ne\nf"));
}

QUILLON_GUI_TEST_MAIN(TestSectionView)
#include "test_section_view.moc"

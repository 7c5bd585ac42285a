// The Class Reports window (rows, sorting, progress, choosing a student by double click and
// Enter) and the Import Class List dialog's preview.
#include "workbook/class_reports_window.h"
#include "workbook/import_class_list_dialog.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"
#include "support/find.h"
#include "support/gui_test_main.h"

using namespace quillon;
using quillon::test::Find;

namespace {

// The first number given to the student is position + 10, so Class() uses 10 to 13 there while its
// lines are 0 to 3. A test that expects a line number fails if that other number reaches it
// instead.
MemberSummary Row(int position, const char* name, ReportStatus status, std::int64_t words,
                  std::int64_t characters, std::int64_t changed) {
    MemberSummary row;
    row.student = {position + 10, position, name, GenderLetter::Blank};
    // Braces fill the report in the order of its fields, not of the parameters: changed is the
    // last parameter but goes second here. Three of these values are the same integer type, so a
    // swap would still compile.
    row.report = {status, changed, words, characters};
    return row;
}

// Harry, Maria, Sam, <b>Zoë</b>: their lines are 0 to 3.
std::vector<MemberSummary> Class() {
    // The figures are picked so that sorting mistakes show. Zoë has the fewest words of the
    // written reports but the most characters, so those two columns give different orders. Her
    // name holds markup that must be shown as typed, and a letter that takes two bytes in UTF-8.
    return {Row(0, "Harry Jones", ReportStatus::Copied, 120, 700, 1'700'000'300),
            Row(1, "Maria Camila", ReportStatus::Draft, 45, 260, 1'700'000'100),
            Row(2, "Sam", ReportStatus::NotStarted, 0, 0, 0),
            Row(3, "<b>Zo\xC3\xAB</b>", ReportStatus::Copied, 9, 1000, 1'700'000'200)};
}

// Column c of every row, top to bottom, as shown.
QStringList ColumnShown(const QTableView* table, int c) {
    // The cells are read from the model the view is set to, in that model's row order, so after a
    // sort the list comes back in the sorted order and not in class order.
    QStringList cells;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        cells << table->model()->index(r, c).data().toString();
    return cells;
}

// The name must match the whole cell. A name that is not shown gives -1, which makes an invalid
// index if it is passed on to the model.
int RowShowing(const QTableView* table, const QString& name) {
    return ColumnShown(table, ClassReportsWindow::NameColumn).indexOf(name);
}

} // namespace

// Qt Test runs the private slots in the order declared here, initTestCase first. A slot ending in
// _data is not a test of its own: it supplies the rows for the slot of the same name, which runs
// once for each row. The tests each build their own window or dialog, so only the data folder is
// shared.
class TestClassReports : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void rowsAndProgress();
    void sorting_data();
    void sorting();
    void refreshKeepsOrderAndChoice();
    void closestColumn();
    void doubleClickAndEnterChoose();
    void importPreview();
    void importRefused_data();
    void importRefused();
    void importSummaryNotes_data();
    void importSummaryNotes();

  private:
    // The folder is deleted with this object, after the last test. The environment variable set in
    // initTestCase names it, so it has to last as long as the tests run.
    QTemporaryDir dataDir_;
};

void TestClassReports::initTestCase() {
    // If the folder could not be made, failing here stops Qt Test from running the other slots, so
    // no test goes on without the variable set below.
    QVERIFY(dataDir_.isValid());
    // Set before the first window or dialog is built, so that the tests do not depend on a folder
    // belonging to whoever runs them.
    qputenv("QUILLON_DATA_DIR", dataDir_.path().toUtf8());
}

void TestClassReports::rowsAndProgress() {
    ClassReportsWindow window;
    window.SetClass("Year 7", Class());
    QCOMPARE(window.windowTitle(), QString("Class Reports - Year 7"));
    // Only copied reports count, here those of Harry and Zoë. Maria's draft does not, though it
    // has 45 words.
    QCOMPARE(window.ProgressShown(), QString("2 of 4 copied"));
    // Left to detect the format itself, QLabel would render text that looks like HTML. Plain text
    // shows the characters as they are.
    QCOMPARE(Find<QLabel>(&window, "ClassReportsProgress")->textFormat(), Qt::PlainText);
    const QTableView* table = window.Table();
    QCOMPARE(table->model()->rowCount(), 4);
    // The lines are shown counted from 1, while positions in the data, and the line sent by
    // studentChosen, count from 0.
    QCOMPARE(ColumnShown(table, ClassReportsWindow::LineColumn), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(ColumnShown(table, ClassReportsWindow::NameColumn),
             QStringList({"Harry Jones", "Maria Camila", "Sam", "<b>Zo\u00eb</b>"}));
    QCOMPARE(ColumnShown(table, ClassReportsWindow::StatusColumn),
             QStringList({"copied", "draft", "not started", "copied"}));
    QCOMPARE(ColumnShown(table, ClassReportsWindow::WordsColumn),
             QStringList({"120", "45", "0", "9"}));
    QCOMPARE(ColumnShown(table, ClassReportsWindow::CharactersColumn),
             QStringList({"700", "260", "0", "1000"}));
    // The expected time is formatted here in local time, not written out as a fixed string, so the
    // comparison holds in whatever time zone the test runs.
    const QStringList changed = ColumnShown(table, ClassReportsWindow::ChangedColumn);
    QCOMPARE(changed[0], QDateTime::fromSecsSinceEpoch(1'700'000'300).toString("yyyy-MM-dd HH:mm"));
    QCOMPARE(changed[2], QString()); // never saved
    QCOMPARE(
        table->model()->headerData(ClassReportsWindow::ChangedColumn, Qt::Horizontal).toString(),
        QString("Last change"));

    // The same window is filled again, this time with nobody. The table pointer taken earlier must
    // still be the view in use, the old rows must go, and progress has to cope with a total of
    // zero.
    window.SetClass("Year 7", {});
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(window.ProgressShown(), QString("0 of 0 copied"));
}

void TestClassReports::sorting_data() {
    // Column and order travel as plain ints, and sorting() casts the order back. The names and
    // types given here must match its QFETCH lines exactly, or fetching fails when the test runs.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    const QString zoe = "<b>Zo\u00eb</b>";
    // The "<" that starts Zoë's name sorts before the capital letters, so she comes first. Ordered
    // by the letters of her name alone she would be last.
    QTest::newRow("name") << int(ClassReportsWindow::NameColumn) << int(Qt::AscendingOrder)
                          << QStringList({zoe, "Harry Jones", "Maria Camila", "Sam"});
    // The order is by progress: not started, draft, copied. Sorted by the words shown, "copied"
    // would come first. Harry and Zoë are both copied, and the tie leaves them in class order.
    QTest::newRow("status") << int(ClassReportsWindow::StatusColumn) << int(Qt::AscendingOrder)
                            << QStringList({"Sam", "Maria Camila", "Harry Jones", zoe});
    // As numbers: 120 above 45 and 9.
    QTest::newRow("words, most first")
        << int(ClassReportsWindow::WordsColumn) << int(Qt::DescendingOrder)
        << QStringList({"Harry Jones", "Maria Camila", zoe, "Sam"});
    // Sorted as text, "1000" would fall between "0" and "260" and put Zoë second. As numbers the
    // order is 0, 260, 700, 1000, so she is last.
    QTest::newRow("characters") << int(ClassReportsWindow::CharactersColumn)
                                << int(Qt::AscendingOrder)
                                << QStringList({"Sam", "Maria Camila", "Harry Jones", zoe});
    // Sam was never saved, so the change time is 0 and sorts as the earliest, although the cell is
    // empty. The others follow by seconds ending in 100, 200 and 300.
    QTest::newRow("last change") << int(ClassReportsWindow::ChangedColumn)
                                 << int(Qt::AscendingOrder)
                                 << QStringList({"Sam", "Maria Camila", zoe, "Harry Jones"});
    // Descending, because ascending by line is the order the rows start in and would not show that
    // a sort took place.
    QTest::newRow("line, last first")
        << int(ClassReportsWindow::LineColumn) << int(Qt::DescendingOrder)
        << QStringList({zoe, "Sam", "Maria Camila", "Harry Jones"});
}

void TestClassReports::sorting() {
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, names);
    ClassReportsWindow window;
    window.SetClass("Year 7", Class());
    window.show();
    // As a click on the column's heading sorts it.
    window.Table()->horizontalHeader()->setSortIndicator(column, Qt::SortOrder(order));
    // Whichever column was sorted, the names are compared, which shows that whole rows moved and
    // not just the cells of one column.
    QCOMPARE(ColumnShown(window.Table(), ClassReportsWindow::NameColumn), names);
}

void TestClassReports::refreshKeepsOrderAndChoice() {
    ClassReportsWindow window;
    window.SetClass("Year 7", Class());
    QTableView* table = window.Table();
    // Before the refresh the order is Harry 120, Maria 45, Zoë 9, Sam 0.
    table->sortByColumn(ClassReportsWindow::WordsColumn, Qt::DescendingOrder);
    table->setCurrentIndex(table->model()->index(RowShowing(table, "Sam"), 0));
    // Maria's report grows past Harry's.
    auto rows = Class();
    rows[1].report.words = 500;
    // Giving the window its class again must put the new figures through the sort already chosen:
    // 500 moves Maria above Harry's 120 without another call to sort.
    window.SetClass("Year 7", rows);
    QCOMPARE(ColumnShown(table, ClassReportsWindow::NameColumn),
             QStringList({"Maria Camila", "Harry Jones", "<b>Zo\u00eb</b>", "Sam"}));
    // The choice has to survive the new rows. A refresh that simply reset the model would leave no
    // current index, and its row would be -1 instead of Sam's 3.
    QCOMPARE(table->currentIndex().row(), RowShowing(table, "Sam"));
}

void TestClassReports::closestColumn() {
    ClassReportsWindow window;
    const QString zoe = "<b>Zo\u00eb</b>";
    // Harry and Zoë read alike; Maria is closest to Harry; Sam has no report.
    const std::vector<std::optional<AlikeStudent>> closest = {
        AlikeStudent{"<b>Zo\xC3\xAB</b>", 91}, AlikeStudent{"Harry Jones", 12}, std::nullopt,
        AlikeStudent{"Harry Jones", 91}};
    // The figures are matched to the students by position in the class, so entry 0 is Harry's
    // whatever the table is sorted by. An empty entry gives an empty cell.
    window.SetClass("Year 7", Class(), closest);
    window.show();
    QTableView* table = window.Table();
    QCOMPARE(
        table->model()->headerData(ClassReportsWindow::ClosestColumn, Qt::Horizontal).toString(),
        QString("Closest"));
    QCOMPARE(ColumnShown(table, ClassReportsWindow::ClosestColumn),
             QStringList({zoe + " (91%)", "Harry Jones (12%)", "", "Harry Jones (91%)"}));

    // Sorted by how alike, the most alike first, whoever they are like.
    table->horizontalHeader()->setSortIndicator(ClassReportsWindow::ClosestColumn,
                                                Qt::DescendingOrder);
    // The percentages decide: 91, 91, 12, then none. Harry and Zoë tie and stay in class order.
    // Sorted by the text of the cells, Zoë would come first, because "Harry Jones (91%)" is the
    // highest string.
    QCOMPARE(ColumnShown(table, ClassReportsWindow::NameColumn),
             QStringList({"Harry Jones", zoe, "Maria Camila", "Sam"}));

    // A name holding "%2" is shown as it is.
    window.SetClass("Year 7", Class(), {AlikeStudent{"50%2 Ann", 7}});
    // Filling a pattern with one arg() call after another would replace the "%2" inside the name
    // too, giving "507 Ann (7%)". Only Harry has a figure here, so his row is first in the
    // descending sort that is still on.
    QCOMPARE(ColumnShown(table, ClassReportsWindow::ClosestColumn).first(),
             QString("50%2 Ann (7%)"));
    // Without the column's figures (or fewer than the rows), the cells are empty.
    window.SetClass("Year 7", Class());
    QCOMPARE(ColumnShown(table, ClassReportsWindow::ClosestColumn), QStringList({"", "", "", ""}));
}

void TestClassReports::doubleClickAndEnterChoose() {
    ClassReportsWindow window;
    window.SetClass("Year 7", Class());
    window.show();
    // The clicks below are aimed at a cell's place on screen, so the window has to be up and laid
    // out first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView* table = window.Table();
    table->sortByColumn(ClassReportsWindow::NameColumn, Qt::AscendingOrder);
    QSignalSpy chosen(&window, &ClassReportsWindow::studentChosen);

    // Maria is the third row once sorted by name; her line is 1.
    const int maria = RowShowing(table, "Maria Camila");
    QCOMPARE(maria, 2);
    // visualRect() is measured from the viewport's corner, which is why the clicks go to the
    // viewport and not to the table itself.
    const QRect cell = table->visualRect(table->model()->index(maria, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(chosen.count(), 0); // one click only selects
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);

    table->setFocus();
    table->setCurrentIndex(table->model()->index(RowShowing(table, "Sam"), 0));
    // Return is the main key and Enter the one on the number pad. Qt gives them different codes,
    // so each needs its own press.
    QTest::keyClick(table, Qt::Key_Return);
    QTest::keyClick(table, Qt::Key_Enter);
    QCOMPARE(chosen.count(), 3);
    QCOMPARE(chosen.at(1).at(0).toInt(), 2);
    QCOMPARE(chosen.at(2).at(0).toInt(), 2);
    // Enter chooses; it does not close the window.
    QVERIFY(window.isVisible());
}

void TestClassReports::importPreview() {
    ImportClassListDialog dialog(QUILLON_TEST_DATA "/class_list.csv");
    QCOMPARE(dialog.Error(), QString());
    // Someone without a gender gets no comma after the name, as with Alex Taylor. The semicolon in
    // "Anne; Marie Smith" is part of the name although semicolons also separate the columns.
    QCOMPARE(dialog.Lines(),
             QStringList({"Harry Jones, m", "Maria Camila, f", "Ren\u00e9 M\u00fcller, m",
                          "Sam O'Brien, x", "Anne; Marie Smith, f", "Alex Taylor"}));
    QCOMPARE(dialog.Summary(),
             QString("6 students found. Columns used: first name \"Forename\" (column 2), "
                     "preferred name \"Preferred name\" (column 3), surname \"Surname\" "
                     "(column 4), gender \"Sex\" (column 5), ID \"Admission No\" (column 1). "
                     "Kept with each student: \"Tutor group\". Read as Windows-1252, separated "
                     "by semicolons. 1 row without a name left out."));
    const QTableWidget* preview = dialog.Preview();
    QCOMPARE(preview->rowCount(), 6);
    QCOMPARE(preview->item(2, 0)->text(), QString("Ren\u00e9 M\u00fcller"));
    QCOMPARE(preview->item(3, 1)->text(), QString("x"));
    // A missing gender still needs an item in the table, with empty text: item() returns null for
    // a cell that has none.
    QCOMPARE(preview->item(5, 1)->text(), QString());
    // The ID and the columns kept, like the name and gender.
    QCOMPARE(preview->columnCount(), 4);
    QCOMPARE(preview->horizontalHeaderItem(2)->text(), QString("ID"));
    QCOMPARE(preview->horizontalHeaderItem(3)->text(), QString("Tutor group"));
    QCOMPARE(preview->item(3, 2)->text(), QString("1004"));
    QCOMPARE(preview->item(3, 3)->text(), QString("7B"));
    QCOMPARE(dialog.Students().size(), std::size_t(6));
    // The preferred name goes into the class list line, "Sam O'Brien", while the record keeps the
    // forename "Samuel" as well.
    QCOMPARE(dialog.Students()[3].record.preferred, std::string("Sam"));
    QCOMPARE(dialog.Students()[3].record.forename, std::string("Samuel"));
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    dialog.show();
    // A real click, not a call to accept(), also checks that the button is connected to the
    // dialog.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestClassReports::importRefused_data() {
    QTest::addColumn<QByteArray>("bytes"); // written to the file; "-" for no file
    QTest::addColumn<QString>("error");    // after the file's name
    QTest::newRow("no name column") << QByteArray("Id,Tutor\r\n1,7A\r\n")
                                    << ": No name column found: the first row needs a \"First "
                                       "name\" or \"Surname\" heading, or a \"Name\" heading.";
    QTest::newRow("missing file") << QByteArray("-") << ": No such file or directory.";
    // A file with headings but no students is no error: the empty text here sends importRefused()
    // down its other branch, where the summary reports 0 students and OK stays disabled.
    QTest::newRow("headings only") << QByteArray("First name;Surname\r\n") << "";
}

void TestClassReports::importRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    // For "-" nothing is written, so the path names a file that does not exist in a folder that
    // does.
    if (bytes != "-")
        QVERIFY(quillon::test::WriteAll(path, bytes));
    ImportClassListDialog dialog(path);
    QVERIFY(dialog.Lines().isEmpty());
    QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    if (error.isEmpty()) {
        QCOMPARE(dialog.Error(), QString());
        QVERIFY(dialog.Summary().startsWith("0 students found."));
        return;
    }
    // Only the end of the message is compared: the path with the platform's separators, the
    // closing quote, then the reason. The full message is printed if the check fails.
    QVERIFY2(dialog.Error().endsWith(QDir::toNativeSeparators(path) + "\"" + error),
             qPrintable(dialog.Error()));
    QCOMPARE(dialog.Summary(), dialog.Error());
}

void TestClassReports::importSummaryNotes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("notes"); // what the summary says after the columns used
    QTest::newRow("surname heading not known")
        << QByteArray("Forename,Surname at birth,Sex\nAmy,Lee,F\nSam,Li,M\n") << "Amy, f/Sam, m"
        << " No surname column used, though \"Surname at birth\" (column 2) looks like one: the "
           "names are first names only.";
    QTest::newRow("first name heading not known")
        << QByteArray("Surname,Forename 1\nLee,Amy\n") << "Lee"
        << " No first name column used, though \"Forename 1\" (column 2) looks like one: the "
           "names are surnames only.";
    QTest::newRow("no surname at all") << QByteArray("First name,Tutor\nAmy,7A\n") << "Amy"
                                       << " No surname column: the names are first names only.";
    // An empty preferred last name falls back to the legal one, so Amy stays Lee, while Sam Li
    // becomes Sam Smith.
    QTest::newRow("legal and preferred last names read")
        << QByteArray("Legal first name,Legal last name,Preferred last name\nAmy,Lee,\n"
                      "Sam,Li,Smith\n")
        << "Amy Lee/Sam Smith"
        << "";
    QTest::newRow("one name column") << QByteArray("Name\nAmy Lee\n") << "Amy Lee"
                                     << "";
    // A name over the limit is cut, not left out. The 101 letters are one over it and the 200 well
    // over, and both end up at 100, so the note counts 2.
    QTest::newRow("names too long")
        << "Name\n" + QByteArray(200, 'x') + "\nAmy Lee\n" + QByteArray(101, 'y') + "\n"
        << QString(QByteArray(100, 'x') + "/Amy Lee/" + QByteArray(100, 'y'))
        << " 2 names longer than 100 characters cut to 100.";
    // 15 << 20 is 15,728,640, so this one name makes a file of about 15 MB. The note about the
    // missing surname comes before the one about cutting, which uses the singular for one name.
    QTest::newRow("a name too long beside a missing surname")
        << "Forename\n" + QByteArray(15 << 20, 'x') + "\n"
        << QString(QByteArray(100, 'x'))
        << " No surname column: the names are first names only. 1 name longer than 100 "
           "characters cut to 100.";
}

void TestClassReports::importSummaryNotes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QFETCH(QString, notes);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    QVERIFY(quillon::test::WriteAll(path, bytes));
    ImportClassListDialog dialog(path);
    QCOMPARE(dialog.Lines().join('/'), lines);
    // The teacher may still take first names only: the summary says so before OK.
    QVERIFY(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    const QString summary = dialog.Summary();
    const QString read = QStringLiteral(" Read as UTF-8, separated by commas.");
    // Checked first because indexOf() returns -1 when the sentence is absent, and the cut below
    // would then start at a meaningless place.
    QVERIFY2(summary.contains(read), qPrintable(summary));
    // All that follows the "Read as" sentence is compared, so a row with empty notes also proves
    // that no note was added.
    QCOMPARE(summary.mid(summary.indexOf(read) + read.size()), notes);
}

// The test class has Q_OBJECT in a .cpp file, so the code moc generates for it has to be included
// at the end, after the class is complete.
QUILLON_GUI_TEST_MAIN(TestClassReports)
#include "test_class_reports.moc"

/*
 * Shows one table row for each student and turns a double click or Enter into studentChosen.
 * SetClass() rebuilds the source model from the summaries, while the table looks at it through a
 * sorting proxy, so a row number in the view is not a student's place in the class. That place
 * travels with the row, in its first cell, and both keeping the selection and choosing a student
 * read it from there.
 */
#include "workbook/class_reports_window.h"

#include "workbook/class_session.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Each cell sorts by this, so that numbers and times sort as such.
constexpr int kSortRole = Qt::UserRole + 1;
// The student's line, kept in every row's first cell.
constexpr int kLineRole = Qt::UserRole + 2;

// The key is kept apart from the text because the proxy compares keys: as text "10" would come
// before "9", as numbers it comes after.
QStandardItem* Cell(const QString& text, const QVariant& sortKey) {
    auto* item = new QStandardItem(text);
    item->setData(sortKey, kSortRole);
    item->setEditable(false);
    return item;
}

// Zero or less stands for no change and gives an empty cell. The time is shown in local time.
QString ChangedText(std::int64_t seconds) {
    if (seconds <= 0)
        return QString();
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// "Ben Okafor (91%)".
QString ClosestText(const AlikeStudent& alike) {
    // Both at once: a "%2" in a name is shown as it is.
    return ClassReportsWindow::tr("%1 (%2%)")
        .arg(QString::fromStdString(alike.name), QString::number(alike.percent));
}

} // namespace

ClassReportsWindow::ClassReportsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ClassReports"));
    setWindowTitle(tr("Class Reports"));
    resize(720, 480);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("ClassReportsProgress"));
    progress_->setTextFormat(Qt::PlainText);

    // The columns and their headings follow the order of the Column enum, as do the cells
    // SetClass() appends; a new column has to be added in all of these places.
    model_ = new QStandardItemModel(0, 7, this);
    model_->setHorizontalHeaderLabels({tr("No."), tr("Name"), tr("Status"), tr("Words"),
                                       tr("Characters"), tr("Last change"), tr("Closest")});
    model_->setHeaderData(ClosestColumn, Qt::Horizontal,
                          tr("The other student whose report reads most like this one, names and "
                             "pronouns aside, and how alike"),
                          Qt::ToolTipRole);
    // Indexes got from the table belong to this proxy and must be looked up in sorted_, not in
    // model_.
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(kSortRole);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("ClassReportsTable"));
    table_->setAccessibleName(tr("Students of the class"));
    table_->setModel(sorted_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next widget instead of going from cell to cell.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // The name takes the room left; the other columns show their whole text, the date and
    // time of the last change included.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table_->setSortingEnabled(true);
    table_->sortByColumn(LineColumn, Qt::AscendingOrder);
    // Enter has to be caught before the dialog sees it, since a dialog answers Enter by pressing
    // its default button.
    table_->installEventFilter(this);
    connect(table_, &QTableView::doubleClicked, this, &ClassReportsWindow::Choose);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progress_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
}

void ClassReportsWindow::SetClass(const QString& className, const std::vector<MemberSummary>& rows,
                                  const std::vector<std::optional<AlikeStudent>>& closest) {
    setWindowTitle(className.isEmpty() ? tr("Class Reports")
                                       : tr("Class Reports - %1").arg(className));
    const QModelIndex chosen = table_->currentIndex();
    // The student is remembered by line, not by view row, because the rows are about to be removed
    // and may be sorted into another order. With nothing chosen the value is -1, which matches no
    // row below.
    const int chosenLine =
        chosen.isValid() ? sorted_->index(chosen.row(), 0).data(kLineRole).toInt() : -1;

    ClassProgress progress;
    model_->removeRows(0, model_->rowCount());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MemberSummary& row = rows[i];
        const ReportSummary& r = row.report;
        // closest may be empty or shorter than rows; the students past its end get a blank cell,
        // with -1 as its key so that it sorts below 0%.
        const std::optional<AlikeStudent> alike =
            i < closest.size() ? closest[i] : std::optional<AlikeStudent>();
        QList<QStandardItem*> cells;
        // Positions count from 0 and are shown from 1: position 4 reads "5" but sorts as 4. Names
        // sort by their case-folded form, so "ben" and "Ben" stand together.
        cells << Cell(QString::number(row.student.position + 1), row.student.position)
              << Cell(QString::fromStdString(row.student.name),
                      QString::fromStdString(row.student.name).toCaseFolded())
              << Cell(QString::fromUtf8(ReportStatusText(r.status).data(),
                                        static_cast<int>(ReportStatusText(r.status).size())),
                      static_cast<int>(r.status))
              << Cell(QString::number(r.words), static_cast<qlonglong>(r.words))
              << Cell(QString::number(r.characters), static_cast<qlonglong>(r.characters))
              << Cell(ChangedText(r.changed), static_cast<qlonglong>(r.changed));
        // Sorted by how alike: the most alike come together, whoever they are like.
        cells << Cell(alike ? ClosestText(*alike) : QString(), alike ? alike->percent : -1);
        // Only the first cell carries the line, so every lookup goes to column 0 of the row,
        // whichever cell was clicked.
        cells[0]->setData(row.student.position, kLineRole);
        for (int c : {LineColumn, WordsColumn, CharactersColumn})
            cells[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(cells);
        ++progress.total;
        if (r.status == ReportStatus::Copied)
            ++progress.copied;
    }
    progress_->setText(ProgressText(progress));

    // Searched in the proxy, whose rows are already in the order shown. If the line is no longer
    // in the class, nothing is chosen.
    for (int i = 0; i < sorted_->rowCount(); ++i)
        if (sorted_->index(i, 0).data(kLineRole).toInt() == chosenLine) {
            table_->setCurrentIndex(sorted_->index(i, 0));
            break;
        }
}

QString ClassReportsWindow::ProgressShown() const {
    return progress_->text();
}

// Serves double clicks and Enter alike. The index is the proxy's, and its row is enough to find
// the line.
void ClassReportsWindow::Choose(const QModelIndex& index) {
    if (index.isValid())
        emit studentChosen(sorted_->index(index.row(), 0).data(kLineRole).toInt());
}

// Returning true ends the key press here. Without a current row, Enter goes on to the dialog as
// usual.
bool ClassReportsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentIndex().isValid()) {
            Choose(table_->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillon

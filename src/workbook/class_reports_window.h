// The Class Reports window (Tools > Class Reports): every student of the open class with their
// report's status, words, characters, last change and the student whose report reads most like
// theirs, sortable by any of them, and the class's progress. A double click or Enter on a student
// asks the main window to open them.
#pragma once

#include "workbook/class_file.h"
#include "workbook/class_likeness.h"

#include <QDialog>

#include <vector>

class QLabel;
class QModelIndex;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace quillon {

class ClassReportsWindow : public QDialog {
    Q_OBJECT
  public:
    enum Column {
        LineColumn,
        NameColumn,
        StatusColumn,
        WordsColumn,
        CharactersColumn,
        ChangedColumn,
        ClosestColumn
    };

    explicit ClassReportsWindow(QWidget* parent = nullptr);

    // Shows the class; the sort order and the chosen student are kept. closest, when given, holds
    // one entry for each row: the other student whose report reads most like theirs.
    void SetClass(const QString& className, const std::vector<MemberSummary>& rows,
                  const std::vector<std::optional<AlikeStudent>>& closest = {});

    QTableView* Table() const { return table_; }
    // "18 of 28 copied".
    QString ProgressShown() const;

  signals:
    // The student's line in the class list, from 0.
    void studentChosen(int position);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Choose(const QModelIndex& index);

    QLabel* progress_;
    QTableView* table_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* sorted_;
};

} // namespace quillon

// File > Import Class List...: a school system's CSV export read as a class list, shown before
// it is taken: the students found (names, genders, IDs and the other columns kept), the columns
// used, or why nothing could be read. OK gives the students with their records, and the class
// list lines ("Harry Jones, m") for the class list panel.
#pragma once

#include "workbook/class_list_import.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QTableWidget;

namespace quillon {

class ImportClassListDialog : public QDialog {
    Q_OBJECT
  public:
    // Reads the file now; a file that cannot be read or holds no class list is shown as such,
    // with OK disabled.
    explicit ImportClassListDialog(const QString& path, QWidget* parent = nullptr);

    // The class list lines found; empty when nothing could be read.
    const QStringList& Lines() const { return lines_; }
    // The students found, each with their record; empty when nothing could be read.
    const std::vector<ClassStudent>& Students() const { return students_; }
    // "" when the file was read, else why not.
    const QString& Error() const { return error_; }
    // What the preview says about the columns used (or the error).
    QString Summary() const;
    QTableWidget* Preview() const { return preview_; }

  private:
    void Show(const ClassListImport& imported);

    QStringList lines_;
    std::vector<ClassStudent> students_;
    QString error_;
    QLabel* summary_;
    QTableWidget* preview_;
    QDialogButtonBox* buttons_;
};

// "First name \"Forename\", surname \"Surname\", gender \"Sex\"": the headings the import took
// its columns from.
QString ColumnsUsed(const ClassListImport& imported);

// "" when the names have both a first name and a surname, or come from one name column; else
// which part is missing, naming a column whose heading looks like that part but was not taken.
QString MissingPart(const ClassListImport& imported);

} // namespace quillon

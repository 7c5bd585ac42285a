// File > Class Properties... and the second step of New Class: the class's name, subject,
// teacher, term or date, and the name used in reports.
#pragma once

#include "workbook/class_file.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

namespace quillon {

class ClassPropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    // Shows the properties; read-only, they are shown and nothing can be changed. A class
    // without a name of its own shows fileName, the name it goes by.
    ClassPropertiesDialog(const ClassProperties& properties, const QString& fileName,
                          bool readOnly, QWidget* parent = nullptr);

    // What the boxes hold, each trimmed; a name equal to the file's is no name of its own.
    ClassProperties Properties() const;

    QLineEdit* ClassNameBox = nullptr;
    QLineEdit* SubjectBox = nullptr;
    QLineEdit* TeacherBox = nullptr;
    QLineEdit* TermBox = nullptr;
    QComboBox* NameInReportsBox = nullptr; // "Preferred or first name" or "Full name"
    QDialogButtonBox* Buttons = nullptr;

  private:
    QString fileName_;
};

} // namespace quillon

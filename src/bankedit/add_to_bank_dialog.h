// Report > Add to Bank: a sentence of the report kept as a comment line. The line is offered
// with the student's name and pronouns already made shortcut characters, shown as it reads for
// each gender so the teacher can check it; the teacher may change it and picks the section (or
// a new one) it goes in.
#pragma once

#include "compose/preview.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class AddToBankDialog : public QDialog {
    Q_OBJECT
  public:
    // titles: the bank's sections; section: the one chosen first. The preview is for the student
    // (name) in each gender.
    AddToBankDialog(const QString& line, const QStringList& titles, int section,
                    const StudentExpansion& student, bool theyOffered, const QString& bankName,
                    QWidget* parent = nullptr);

    QString Line() const;
    // The section chosen, or -1 for a new one, titled NewTitle().
    int Section() const;
    QString NewTitle() const;

    QLineEdit* LineEdit;       // the comment line, as it will be kept
    QComboBox* SectionBox;     // the sections, then "New section"
    QLineEdit* NewSectionEdit; // the new section's title
    QLabel* PreviewMale;
    QLabel* PreviewFemale;
    QLabel* PreviewThey;
    QLabel* Warning; // why the line cannot be added as it is
    QPushButton* AddButton;
    QPushButton* CancelButton;

  private:
    void Update();

    StudentExpansion student_;
    int sectionCount_;
};

} // namespace quillon

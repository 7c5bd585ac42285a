// The windows of File > Export Class Reports... (where to, which type, one student per page)
// and File > Export Through Template... (the school's template, one document or a file per
// student, the folder and the files' names). Both only ask; ClassWork writes.
#pragma once

#include "export/class_document.h"
#include "export/export_formats.h"
#include "export/template_fill.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

class UserPrompts;

class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    // suggestedPath: the file offered, its ending the type first shown.
    ExportDialog(UserPrompts& prompts, const QString& suggestedPath, QWidget* parent = nullptr);

    // The file, ending in the type's ending.
    QString Path() const;
    ExportFormat Format() const;
    ExportOptions Options() const;

    QLineEdit* PathBox;        // the file to write
    QPushButton* BrowseButton; // the save dialog
    QComboBox* TypeBox;        // the type; follows an ending typed, and sets the ending
    QCheckBox* PerPageBox;     // PDF only: one student per page

  private:
    void PathEdited(const QString& text);
    void TypeChosen();
    void Browse();
    void UpdateButtons();

    UserPrompts& prompts_;
    QDialogButtonBox* buttons_;
};

class TemplateExportDialog : public QDialog {
    Q_OBJECT
  public:
    // folder: where the class file is, offered for what is written.
    TemplateExportDialog(UserPrompts& prompts, const ClassDocument& document, const QString& folder,
                         QWidget* parent = nullptr);

    QString TemplatePath() const;
    bool FilePerStudent() const;
    // The document to write, or the folder for the students' files.
    QString Target() const;
    QString Pattern() const;
    // What the template was found to hold, or why it could not be read.
    QString Note() const;

    QLineEdit* TemplateBox;
    QPushButton* TemplateBrowse;
    QRadioButton* OneDocumentButton;
    QRadioButton* FilePerStudentButton;
    QLabel* TargetLabel;
    QLineEdit* TargetBox;
    QPushButton* TargetBrowse;
    QLineEdit* PatternBox; // the students' file names, e.g. "{Surname} {Forename}.docx"
    QLabel* NoteLabel;

    // Reads the template named in the box and says what it holds; the target's and the
    // pattern's endings follow its type.
    void CheckTemplate();

  private:
    void ModeChanged();
    void BrowseTarget();
    void UpdateButtons();
    QString Ending() const;

    UserPrompts& prompts_;
    const ClassDocument& document_;
    QString documentTarget_;
    QString folderTarget_;
    QDialogButtonBox* buttons_;
};

} // namespace quillon

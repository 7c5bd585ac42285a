// Tools > Check Spelling: the report's misspelt words one at a time, from the top, each shown
// in its sentence with the dictionary's suggestions. Change, Ignore and Add move on to the next;
// a change is an edit of the report box that Undo takes back.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTextCursor>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace quillon {

class SpellingService;
class UserPrompts;

class CheckSpellingDialog : public QDialog {
    Q_OBJECT
  public:
    // names: the student's name and the class list's names, never marked.
    CheckSpellingDialog(QPlainTextEdit* box, SpellingService& service, const QStringList& names,
                        UserPrompts& prompts, QWidget* parent = nullptr);

    // The whole command: a message when there is no dictionary or nothing is misspelt,
    // otherwise the dialog, modal, until the last word or Close.
    static void Run(QPlainTextEdit* box, SpellingService& service, const QStringList& names,
                    UserPrompts& prompts, QWidget* parent);

    // Moves to the next misspelt word at or after the place reached, selects it in the box
    // and shows it; false when there is none left.
    bool FindNext();
    // The misspelt word shown now.
    QString Word() const { return word_.selectedText(); }

    void ChangeClick();
    void IgnoreClick();
    void AddClick();

  private:
    void ShowWord();
    // Moves on after the word; the message and the end when none is left.
    void Next();

    QPlainTextEdit* box_;
    SpellingService& service_;
    QStringList names_;
    UserPrompts& prompts_;
    QTextCursor from_; // where the search goes on; follows the box's edits
    QTextCursor word_;

    QTextEdit* ContextBox;     // the word in its sentence
    QLineEdit* ChangeTo;       // the replacement, editable
    QListWidget* Suggestions;  // the dictionary's, best first
    QPushButton* ChangeButton; // "Change"
    QPushButton* IgnoreButton; // "Ignore"
    QPushButton* AddButton;    // "Add to Dictionary"
    QPushButton* CloseButton;  // "Close"
};

} // namespace quillon

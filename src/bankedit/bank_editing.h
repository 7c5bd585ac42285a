// bank_editing: BankEditing, the comment bank's editing in the main window: Tools > Edit Comment
// Bank (Ctrl+E) and Report > Add to Bank (Ctrl+Shift+B). A bank saved by either is loaded again
// at once, the report in progress, the student and the section shown kept.
#pragma once

#include "compose/window_panels.h"
#include "common/guard.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quillon {

struct SharedValues;
class SpellingService;
class UserPrompts;

class BankEditing : public QObject {
    Q_OBJECT
  public:
    BankEditing(WindowPanels panels, SharedValues& values, SpellingService& spelling,
                UserPrompts& prompts, Guard guard, QWidget* window);

    // Edit Comment Bank after Check Comment Bank in Tools.
    void AddToolsItems(QMenu* tools, QAction* after);
    void AddReportItems(QMenu* report);

    // The bank in use, or a new one when none is.
    void EditBankClick();
    // The selected text of the report, or the sentence the cursor is in, kept in the bank.
    void AddToBankClick();

    // With a class open, every form of the current student's name, which a kept sentence may
    // use besides the one in the name box.
    void SetStudentNames(std::function<std::vector<std::string>()> names) {
        studentNames_ = std::move(names);
    }

    QAction* EditBankItem = nullptr; // Ctrl+E
    QAction* AddToBankItem = nullptr; // Ctrl+Shift+B

  private:
    // The bank saved at the path loaded in the window, as it was being used.
    void Reload(const QString& path);
    QString BankPath() const;
    // The text to keep: the selection, or the sentence around the cursor.
    QString TextToKeep() const;

    WindowPanels panels_;
    SharedValues& values_;
    SpellingService& spelling_;
    UserPrompts& prompts_;
    Guard guard_;
    QWidget* window_;
    std::function<std::vector<std::string>()> studentNames_;
};

} // namespace quillon

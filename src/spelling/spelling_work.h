// spelling_work: SpellingWork, the spelling of the main window: the underline and the
// right-click menu of the report box, the names never marked (the student's and the class
// list's), Tools > Check Spelling and Tools > Check Comment Bank. It takes the panels it serves.
#pragma once

#include "compose/window_panels.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

class QWidget;

namespace quillon {

class Preferences;
class SpellHighlighter;
class SpellingService;
class UserPrompts;
struct SharedValues;

class SpellingWork : public QObject {
    Q_OBJECT
  public:
    // The preferences, values and prompts must outlive it. `errorHandler` shows what went wrong
    // while opening a dictionary.
    SpellingWork(WindowPanels panels, Preferences& preferences, const SharedValues& values,
                 UserPrompts& prompts, std::function<void(const std::exception&)> errorHandler,
                 QWidget* window);

    SpellingService* Service = nullptr;
    SpellHighlighter* Underline = nullptr; // the report box's

    // Tools > Check Spelling (F7): the report's misspellings, one at a time.
    void CheckSpelling();
    // Tools > Check Comment Bank: the open bank's unknown words and layout problems.
    void CheckBank();

    // The student's name and the class list's: never marked as misspelt.
    QStringList NamesInUse() const;
    // With a class open, every form of its students' names (surnames too), which the class
    // list may not show; the underline follows once the list or the student changes.
    void SetClassNames(std::function<QStringList()> names) { classNames_ = std::move(names); }

  private:
    WindowPanels panels_;
    const SharedValues& values_;
    UserPrompts& prompts_;
    QWidget* window_;
    std::function<QStringList()> classNames_;
};

} // namespace quillon

// The window's side of class files and drafts: the File and Tools menu items for classes, the
// draft of the report in progress, the class open in the window and the student it is saved
// to, and what quillon.ini keeps between runs (the class list's text, the report log used last).
// The panels know nothing of it; it listens to them and loads into them.
#pragma once

#include "widgets/guard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QWidget;

namespace quillon {

class ClassListPanel;
class ClassReportsWindow;
class ClassSession;
class DraftKeeper;
class ReportPanel;
class SectionArea;
struct SharedValues;
class StudentPanel;
class UserPrompts;

class ClassWork : public QObject {
    Q_OBJECT
  public:
    struct Panels {
        SectionArea* sections;
        StudentPanel* student;
        ReportPanel* report;
        ClassListPanel* classList;
    };

    // draftFolder: where the report in progress is kept ("" for the user's data folder).
    ClassWork(QSettings& ini, SharedValues& values, UserPrompts& prompts, Panels panels,
              Guard guard, QWidget* window, const QString& draftFolder = QString());
    ~ClassWork() override;

    // New Class, Open Class, Recent Classes, Close Class, Import Class List and Export Class
    // Reports, placed before `before` in the File menu.
    void AddFileItems(QMenu* file, QAction* before);
    // Class Reports (F8).
    void AddToolsItems(QMenu* tools);

    // Once the window has started: the class list's text and the class open at the last exit
    // come back, then the unfinished report is offered.
    void Start();
    // Every exit: what is waiting is written now.
    void SaveAll();

    // Copy to Clipboard finished: the copy is recorded and the draft is done with. With the class
    // list shown the report box is about to be cleared for the next student, so the student is
    // left first.
    void Copied(bool steppingOn);
    // Clear emptied the report box.
    void Cleared();

    // The commands, for the menus and for tests.
    void NewClassClick();
    void OpenClassClick();
    void OpenClass(const QString& path);
    void CloseClassClick();
    void ImportClassListClick();
    void ExportClassReportsClick();
    void ClassReportsClick();

    ClassSession& Session() { return *session_; }
    DraftKeeper& Draft() { return *draft_; }
    QLabel* ClassStatus() const { return status_; }
    ClassReportsWindow* ReportsWindow() const;

    QAction* NewClassItem = nullptr;
    QAction* OpenClassItem = nullptr;
    QMenu* RecentClassesMenu = nullptr;
    QAction* CloseClassItem = nullptr;
    QAction* ImportClassListItem = nullptr;
    QAction* ExportClassReportsItem = nullptr;
    QAction* ClassReportsItem = nullptr;

  private:
    // The class just opened or created in the class list panel, at the student it was left at.
    void ShowClass();
    // Go, Restart or a Scroll button put the student of this line in the student panel.
    void StudentLoaded(int line);
    void ReplaceReport(const QString& text);
    void OfferDraft();
    void UpdateStatus();
    void FillRecentMenu();
    // True with a class open; otherwise says how to open one.
    bool ClassOpenOrSaySo();
    void StoreClassListText();
    // Says a failure (or a read-only opening) in a box.
    void Tell(const QString& message);

    QSettings& ini_;
    SharedValues& values_;
    UserPrompts& prompts_;
    Panels panels_;
    Guard guard_;
    QWidget* window_;
    DraftKeeper* draft_;
    ClassSession* session_;
    QLabel* status_;
    QPointer<ClassReportsWindow> reportsWindow_;
    QTimer classListTimer_;
    // Set while the window itself fills a box, so the filling is not saved back as an edit.
    bool filling_ = false;
};

} // namespace quillon

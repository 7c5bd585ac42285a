// class_work: ClassWork, the window's side of class files and drafts: the File and Tools menu
// items for classes, the draft of the report in progress, the class open in the window and the
// student it is saved to, and what quillon.ini keeps between runs (the class list's text, the
// report log used last). The panels know nothing of it; it listens to their signals and loads
// into them through their methods, never their widgets.
#pragma once

#include "common/guard.h"
#include "compose/name_check.h"
#include "compose/window_panels.h"
#include "export/class_document.h"
#include "workbook/student.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace quillon {

class ClassListPanel;
class Preferences;
class ClassReportsWindow;
class ClassSession;
class DraftKeeper;
class ProblemBar;
class ReportPanel;
class SchoolTemplate;
class SectionArea;
struct SharedValues;
class StudentPanel;
class UserPrompts;

// A class file by its name: "*.qclass".
bool IsClassFile(const QString& path);

class ClassWork : public QObject {
    Q_OBJECT
  public:
    using Panels = WindowPanels;

    // draftFolder: where the report in progress is kept ("" for the user's data folder).
    ClassWork(Preferences& preferences, SharedValues& values, UserPrompts& prompts, Panels panels,
              Guard guard, QWidget* window, const QString& draftFolder = QString());
    ~ClassWork() override;

    // New Class, Open Class, Recent Classes, Close Class, Import Class List and Export Class
    // Reports and Export Through Template, placed before `before` in the File menu.
    void AddFileItems(QMenu* file, QAction* before);
    // Class Reports (F8).
    void AddToolsItems(QMenu* tools);

    // Once the window has started: the class list's text and the class named on the command
    // line, else the one open at the last exit, come back, then the unfinished report is offered.
    void Start(const QString& classFromCommandLine = QString());
    // Every exit: what is waiting is written now.
    void SaveAll();
    // The window is going: what is waiting is saved, and nothing reads the panels after.
    void LetGoOfPanels();

    // Copy to Clipboard finished: the copy is recorded and the draft is done with. With the class
    // list shown the report box is about to be cleared for the next student, so the student is
    // left first. False when the class could not record the copy: the student stays.
    bool Copied(bool steppingOn);
    // Clear emptied the report box. True when the student stays: with a class open, Clear
    // empties the current student's report and nothing more.
    bool Cleared();
    // Tools > Scroll Names showed the list: with a class open the list stays at the student
    // being written for, so Copy steps on from them and not from the top.
    void ClassListShown();
    bool ClassOpen() const;
    // Before Copy to Clipboard, with a class open and the likeness check on: true when the
    // report may be copied (it is not so like another student's copied report, or Copy Anyway).
    bool CheckLikenessBeforeCopy();
    // Every form of the names of the class's students, the one being written for apart; nothing
    // with no class open.
    std::optional<ClassNames> NameCheckNames() const;
    // Every form of every student's name, for the spelling; none with no class open.
    QStringList AllNameForms() const;
    // Every form of the current student's name; none with no class open or no student.
    std::vector<std::string> CurrentNameForms() const;

    // The commands, for the menus and for tests.
    void NewClassClick();
    void OpenClassClick();
    // True when the class is open (for writing or read-only).
    bool OpenClass(const QString& path);
    void CloseClassClick();
    // File > Class Properties...: the class's name, subject, teacher, term and the name used in
    // reports.
    void ClassPropertiesClick();
    void ImportClassListClick();
    void ExportClassReportsClick();
    void ExportThroughTemplateClick();
    void ClassReportsClick();

    ClassSession& Session() { return *session_; }
    DraftKeeper& Draft() { return *draft_; }
    QLabel* ClassStatus() const { return status_; }
    ProblemBar* SaveProblem() const { return saveBar_; }
    ClassReportsWindow* ReportsWindow() const;

    QAction* NewClassItem = nullptr;
    QAction* OpenClassItem = nullptr;
    QMenu* RecentClassesMenu = nullptr;
    QAction* CloseClassItem = nullptr;
    QAction* ClassPropertiesItem = nullptr;
    QAction* ImportClassListItem = nullptr;
    QAction* ExportClassReportsItem = nullptr;
    QAction* ExportThroughTemplateItem = nullptr;
    QAction* ClassReportsItem = nullptr;

  private:
    // A question a panel asks before it acts.
    std::function<bool()> GuardedCheck(bool (ClassWork::*check)());
    // The class just opened or created in the class list panel, at the student it was left at.
    void ShowClass();
    // Go, Restart or a Scroll button put the student of this line in the student panel.
    void StudentLoaded(int line);
    void ReplaceReport(const QString& text);
    // Fills the class list box from the window (not an edit of the teacher's).
    void FillClassList(const QString& text, bool undoably, int caret = -1);
    // An edit of the class list that takes students with saved reports out of the class is
    // asked about first; kept, it becomes the class's students with the next save.
    void FlushClassListCheck();
    // The list's Clear button: asked before the list is emptied.
    bool ConfirmClearingList();
    QString LeavingQuestion(const QStringList& names, const QString& change) const;
    // An import into the open class: students with saved reports who would leave are asked
    // about first, and kept (after the others) unless the teacher takes them out.
    void ImportIntoClass(std::vector<ClassStudent> students);
    // The class as the exports read it, saved first; and the folder its file is in.
    ClassDocument ExportInputNow();
    QString ClassFolder() const;
    // An existing file is replaced only when the teacher says so, and a read-only one never.
    bool MayWrite(const QString& path);
    void WriteFilePerStudent(const SchoolTemplate& school, const ClassDocument& document,
                             const QString& folder, const QString& pattern);
    // Before the window leaves the current student: their report is saved, or the teacher
    // saves it elsewhere; false keeps the student.
    bool ReportSafeToLeave();
    // Before a class takes the report box while none is open: a report in it belongs to no
    // class and would be lost, so the teacher is asked first; false keeps it.
    bool LooseReportMayGo();
    bool SaveReportElsewhere();
    void ShowSaveProblem(const QString& message);
    // Hides the bar once the class and the draft are saved again.
    void UpdateSaveProblem();
    void RetrySaving();
    void OfferDraft();
    void UpdateStatus();
    // The Class Reports window shows the class as it is now, its closest reports found anew.
    void FillReportsWindow();
    // What ~, ^ and * become for they/them, taken out of reports as the pronouns are.
    std::vector<std::string> TheyWordsInUse() const;
    void UpdateStatusText();
    // The class list shows the class's students again under the names used in reports, at the
    // student being written for.
    void RefillClassList();
    // New Class's second step: the class's name and subject, the teacher of the last class.
    void AskNewClassProperties();
    void RememberTeacher();
    void FillRecentMenu();
    // True with a class open; otherwise says how to open one.
    bool ClassOpenOrSaySo();
    void StoreClassListText();
    // Says a failure (or a read-only opening) in a box.
    void Tell(const QString& message);

    Preferences& preferences_;
    SharedValues& values_;
    UserPrompts& prompts_;
    Panels panels_;
    Guard guard_;
    QWidget* window_;
    DraftKeeper* draft_;
    ClassSession* session_;
    QLabel* status_;
    ProblemBar* saveBar_ = nullptr;
    // The class list as last accepted: what an edit the teacher keeps out puts back.
    QString acceptedClassList_;
    bool classListCheckQueued_ = false;
    bool leavingAnswered_ = false;
    QString saveProblem_; // the last save failure, as the bar says it
    // The line of a student whose report could not be read; -1 when none.
    int unreadLine_ = -1;
    QPointer<ClassReportsWindow> reportsWindow_;
    // The students of the last import with no class open, and the list lines it gave.
    std::vector<ClassStudent> imported_;
    QStringList importedLines_;
    QTimer classListTimer_;
    // Set while the window itself fills a box, so the filling is not saved back as an edit.
    bool filling_ = false;
};

} // namespace quillon

/*
 * Keeps the report on screen, its unfinished draft and the open class file in step. Edits in the
 * panels arrive as signals; they mark the draft and the class as changed, and each completed draft
 * write triggers a class save. Loading runs the other way: a class or student is read from the
 * session and put into the panels' boxes, with filling_ set so that the fill is not taken for an
 * edit. Before another class is opened or created the draft is saved first, and messages returned
 * by the session are shown through Tell. Start is meant to run once the panels stand, and SaveAll
 * before the program ends.
 */
#include "app/class_work.h"

#include "bank/section_area.h"
#include "classlist/class_list_panel.h"
#include "common/io_error.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "settings/settings_values.h"
#include "widgets/error_text.h"
#include "widgets/text_box.h"
#include "widgets/user_prompts.h"
#include "workbook/class_export.h"
#include "workbook/class_reports_window.h"
#include "workbook/class_session.h"
#include "workbook/draft_keeper.h"
#include "workbook/import_class_list_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>

namespace quillon {

namespace {

constexpr const char* kClassListKey = "classlist/text";
constexpr const char* kReportLogKey = "reportlog/last";

// Blank lines stay in the result, so an index into it is also the line number in the box. An empty
// box gives one empty line, not an empty list.
QStringList LinesOf(const QPlainTextEdit* box) {
    return box->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

ClassWork::ClassWork(QSettings& ini, SharedValues& values, UserPrompts& prompts, Panels panels,
                     Guard guard, QWidget* window, const QString& draftFolder)
    : QObject(window), ini_(ini), values_(values), prompts_(prompts), panels_(panels),
      guard_(std::move(guard)), window_(window) {
    StudentPanel* student = panels_.student;
    ReportPanel* report = panels_.report;
    // The callbacks read the panels at the moment they are called, so a draft holds what is on
    // screen then. They keep plain pointers, so the panels must live as long as the draft keeper
    // can call them.
    DraftKeeper::Source source;
    source.text = [report] { return report->Memo1->toPlainText(); };
    source.name = [student] { return student->Name(); };
    source.gender = [student] { return ToGenderLetter(student->CurrentGender()); };
    draft_ = new DraftKeeper(draftFolder.isEmpty() ? DraftKeeper::DefaultFolder() : draftFolder,
                             std::move(source), this);
    // Made after draft_, because its delay is derived from the draft's and its saving hangs on the
    // draft's signal.
    session_ = new ClassSession(ini_, this);
    // The class is saved right after the draft, never before it: whenever a run ends, the
    // draft is at least as new as the class, so offering it back never takes a report back in
    // time. The class's own timer is only for the class list's edits.
    session_->SetDelay(draft_->Delay() + 200);
    // If the draft waits 1000, the class's timer waits 1200, so this connection normally saves the
    // class before that timer runs out.
    connect(draft_, &DraftKeeper::written, session_, &ClassSession::SaveNow);
    session_->SetReportSource([report] { return report->Memo1->toPlainText(); });
    ClassListPanel* classList = panels_.classList;
    session_->SetClassListSource([classList] { return LinesOf(classList->Memo3); });

    status_ = new QLabel(report->StatusBar1);
    status_->setObjectName(QStringLiteral("ClassStatus"));
    report->StatusBar1->addPermanentWidget(status_);
    status_->hide();

    // textChanged also fires when the program sets the text, hence the filling_ test. A caller
    // that fills the box and still wants it saved has to note the change itself, as OfferDraft
    // does.
    connect(report->Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_)
            return;
        draft_->NoteChanged();
        session_->NoteReportChanged();
    });
    // Name and gender belong to the draft's content, so a change to either makes the draft due
    // even when the report text stays the same.
    connect(student->Edit1, &QLineEdit::textChanged, draft_, &DraftKeeper::NoteChanged);
    connect(student->GenderGroup, &QButtonGroup::idToggled, draft_, &DraftKeeper::NoteChanged);
    connect(classList->Memo3, &QPlainTextEdit::textChanged, this, [this] {
        // A running timer is not restarted, so edits at 0, 0.4 and 0.9 seconds are stored together
        // at about 1 second. The timer also starts while filling_ is set: the copy in the ini has
        // to follow a list loaded from a class too.
        if (!classListTimer_.isActive())
            classListTimer_.start();
        // A fill by the program is either the class's own list or is handed to the session
        // separately, so it is not reported as an edit.
        if (!filling_)
            session_->NoteClassListChanged();
    });
    // The draft holds the student being left, as the screen shows them still.
    connect(classList, &ClassListPanel::studentChanging, draft_, &DraftKeeper::SaveNow);
    connect(classList, &ClassListPanel::studentLoaded, this,
            [this](int line) { guard_([this, line] { StudentLoaded(line); }); });
    connect(report, &ReportPanel::reportLogChosen, this, [this](const QString& path) {
        ini_.setValue(QLatin1String(kReportLogKey), path);
        ini_.sync();
    });
    connect(panels_.sections, &SectionArea::bankInformationChanged, this, [this] {
        // The class remembers the bank in use, so that OpenClass can load it again along with the
        // class.
        if (session_->IsOpen() && !session_->ReadOnly())
            Tell(session_->SetBankPath(QString::fromStdString(values_.lastBankPath)));
    });
    connect(session_, &ClassSession::classChanged, this, &ClassWork::UpdateStatus);
    connect(session_, &ClassSession::saveFailed, this, &ClassWork::Tell);
    connect(draft_, &DraftKeeper::saveFailed, this, &ClassWork::Tell);

    // The class list is kept a moment after the teacher stops editing it.
    classListTimer_.setSingleShot(true);
    classListTimer_.setInterval(1000);
    connect(&classListTimer_, &QTimer::timeout, this, &ClassWork::StoreClassListText);
}

ClassWork::~ClassWork() = default;

// Null until Class Reports is first used and again after the window closes, since closing deletes
// it and the QPointer clears itself. Defined here because the conversion needs the complete window
// type, which the header only declares.
ClassReportsWindow* ClassWork::ReportsWindow() const {
    return reportsWindow_;
}

void ClassWork::AddFileItems(QMenu* file, QAction* before) {
    // Each new action goes directly before the same `before` action, so the order of these calls
    // is the order in the menu. The action belongs to the menu, and its handler runs through
    // guard_.
    auto item = [this, file, before](const char* name, const QString& caption,
                                     void (ClassWork::*handler)()) {
        auto* a = new QAction(caption, file);
        a->setObjectName(QString::fromLatin1(name));
        file->insertAction(before, a);
        connect(a, &QAction::triggered, this,
                [this, handler] { guard_([this, handler] { (this->*handler)(); }); });
        return a;
    };
    file->insertSeparator(before);
    NewClassItem = item("NewClassItem", tr("New Class..."), &ClassWork::NewClassClick);
    NewClassItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    OpenClassItem = item("OpenClassItem", tr("Open Class..."), &ClassWork::OpenClassClick);
    OpenClassItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    RecentClassesMenu = new QMenu(tr("Recent Classes"), file);
    RecentClassesMenu->setObjectName(QStringLiteral("RecentClassesMenu"));
    file->insertMenu(before, RecentClassesMenu);
    connect(RecentClassesMenu, &QMenu::aboutToShow, this, &ClassWork::FillRecentMenu);
    CloseClassItem = item("CloseClassItem", tr("Close Class"), &ClassWork::CloseClassClick);
    file->insertSeparator(before);
    ImportClassListItem =
        item("ImportClassListItem", tr("Import Class List..."), &ClassWork::ImportClassListClick);
    ExportClassReportsItem = item("ExportClassReportsItem", tr("Export Class Reports..."),
                                  &ClassWork::ExportClassReportsClick);
    for (QAction* a : {NewClassItem, OpenClassItem})
        a->setShortcutContext(Qt::WindowShortcut);
    // Gives Close Class its enabled state and fills Recent Classes, neither of which existed at
    // earlier status updates.
    UpdateStatus();
}

void ClassWork::AddToolsItems(QMenu* tools) {
    ClassReportsItem = tools->addAction(tr("Class Reports"));
    ClassReportsItem->setObjectName(QStringLiteral("ClassReportsItem"));
    ClassReportsItem->setShortcut(QKeySequence(Qt::Key_F8));
    ClassReportsItem->setShortcutContext(Qt::WindowShortcut);
    connect(ClassReportsItem, &QAction::triggered, this,
            [this] { guard_([this] { ClassReportsClick(); }); });
    UpdateStatus();
}

// The order matters: the stored list comes first so that a reopened class can replace it, and the
// draft comes last because it is compared with the student and report the class has loaded.
void ClassWork::Start() {
    panels_.report->LastReportLogPath = ini_.value(QLatin1String(kReportLogKey)).toString();
    // Without a stored key the box keeps its initial text; a stored empty text does empty it.
    if (ini_.contains(QLatin1String(kClassListKey))) {
        filling_ = true;
        panels_.classList->Memo3->setPlainText(ini_.value(QLatin1String(kClassListKey)).toString());
        filling_ = false;
    }
    const QString reopen = session_->ClassToReopen();
    if (!reopen.isEmpty())
        OpenClass(reopen);
    OfferDraft();
}

void ClassWork::OfferDraft() {
    if (!draft_->Pending())
        return;
    // A copy, because loading a student below can save the draft again and change what is pending.
    const UnfinishedReport report = *draft_->Pending();
    // The draft may be newer than the student the class was left at: it goes to its own
    // student, or to none when the class does not have them.
    if (session_->IsOpen() && report.name != panels_.student->Name()) {
        const QStringList lines = LinesOf(panels_.classList->Memo3);
        // Lines that hold no student yield no value and so cannot match, even when the draft's
        // name is empty.
        const auto named = [&report](const QString& line) {
            const std::optional<ClassStudent> student = StudentOfLine(line);
            return student && QString::fromStdString(student->name) == report.name;
        };
        // The first match wins if a name occurs twice. In a list of 5 lines, a match on the third
        // gives 2 and no match gives 5, which is lines.size().
        const qsizetype line = std::find_if(lines.begin(), lines.end(), named) - lines.begin();
        if (line < lines.size()) {
            panels_.classList->NamePosition = static_cast<int>(line);
            panels_.classList->BitBtn6Click();
        } else {
            // With no student current, the restored text cannot be saved over the report of the
            // one the class was left at.
            session_->LeaveStudent();
        }
    }
    // The class has kept it already: nothing to restore.
    if (session_->CurrentLine() >= 0 && panels_.report->Memo1->toPlainText() == report.text) {
        draft_->Restored();
        return;
    }
    if (!prompts_.Question(window_, tr("Quillon"), DraftKeeper::RestoreQuestion(report))) {
        draft_->Declined();
        return;
    }
    panels_.student->SetName(report.name);
    panels_.student->SetGender(ToGender(report.gender));
    ReplaceReport(report.text);
    // ReplaceReport fills the box with filling_ set, so the textChanged handler notes nothing; the
    // class is told here and the draft below.
    session_->NoteReportChanged();
    draft_->Restored();
    // Comes after Restored: the old draft is settled, and the text now in the box counts as a new
    // one that needs saving.
    draft_->NoteChanged();
}

void ClassWork::SaveAll() {
    draft_->SaveNow();
    session_->SaveNow();
    StoreClassListText();
}

// Stopping the timer prevents a second write of the same text when this is called directly, as
// SaveAll does. The sync puts the text on disk now rather than at some later moment.
void ClassWork::StoreClassListText() {
    classListTimer_.stop();
    ini_.setValue(QLatin1String(kClassListKey), panels_.classList->Memo3->toPlainText());
    ini_.sync();
}

void ClassWork::Copied(bool steppingOn) {
    // The draft catches up with the box first: a run ended between the two writes then finds
    // the draft equal to the copy, and nothing older is offered.
    draft_->SaveNow();
    if (session_->IsOpen())
        Tell(session_->MarkCopied(panels_.report->Memo1->toPlainText()));
    draft_->MarkFinished();
    // Last, because MarkCopied has to find the student still current.
    if (steppingOn)
        session_->LeaveStudent();
}

void ClassWork::Cleared() {
    // The class is written before the draft is given up, so the draft is not dropped while the
    // class still has a change waiting.
    session_->SaveNow();
    draft_->MarkFinished();
}

void ClassWork::StudentLoaded(int line) {
    if (session_->IsOpen()) {
        // The previous student's report is saved before the box takes this one's.
        const std::optional<ClassSession::Loaded> loaded = session_->Load(line);
        if (loaded)
            ReplaceReport(loaded->text);
    }
    // Runs without a class too. ReplaceReport noted no change, so this is what brings the draft to
    // the new student and text.
    draft_->SaveNow();
}

void ClassWork::ReplaceReport(const QString& text) {
    QPlainTextEdit* box = panels_.report->Memo1;
    // Equal text is left alone, which avoids an undo step that changes nothing.
    if (box->toPlainText() == text)
        return;
    filling_ = true;
    // Undoable, so whatever the box held before can be taken back.
    ReplaceUndoably(box, text);
    filling_ = false;
}

void ClassWork::NewClassClick() {
    const std::optional<QString> path =
        prompts_.SaveFile(window_, tr("New Class"), QString(), tr("Class files (*.qclass)"),
                          QStringLiteral("qclass"));
    if (!path)
        return;
    draft_->SaveNow();
    const QString message = session_->New(*path, LinesOf(panels_.classList->Memo3));
    // IsOpen alone is not enough: if creating the file failed, a class opened earlier may still be
    // the open one. Comparing the paths shows whether it is the new class that is open.
    if (session_->IsOpen() && QFileInfo(session_->Path()) == QFileInfo(*path)) {
        Tell(session_->SetBankPath(QString::fromStdString(values_.lastBankPath)));
        ShowClass();
    }
    Tell(message);
    UpdateStatus();
}

void ClassWork::OpenClassClick() {
    const std::optional<QString> path =
        prompts_.OpenFile(window_, tr("Open Class"), tr("Class files (*.qclass)"));
    if (path)
        OpenClass(*path);
}

void ClassWork::OpenClass(const QString& path) {
    draft_->SaveNow();
    const QString message = session_->Open(path);
    // The message cannot decide this, since a class opened read-only also brings one.
    const bool opened = session_->IsOpen() && QFileInfo(session_->Path()) == QFileInfo(path);
    if (opened) {
        // The class's own comment bank, when it is not the one loaded already.
        const QString bank = session_->BankPath();
        if (!bank.isEmpty() && bank.toStdString() != values_.lastBankPath &&
            QFileInfo(bank).isFile())
            panels_.sections->ReloadLastBank(bank.toStdString());
        filling_ = true;
        panels_.classList->Memo3->setPlainText(session_->ClassListLines().join(QLatin1Char('\n')));
        filling_ = false;
        ShowClass();
    }
    Tell(message);
    UpdateStatus();
}

void ClassWork::ShowClass() {
    ClassListPanel* list = panels_.classList;
    list->MenuItem18Click();
    // A negative remembered line becomes 0, the first line; 4 stays 4.
    list->NamePosition = std::max(session_->RememberedLine(), 0);
    if (session_->StudentCount() > 0)
        list->BitBtn6Click();
}

// The class list and report boxes keep their contents; what ends is their tie to a class file.
void ClassWork::CloseClassClick() {
    session_->Close();
    UpdateStatus();
}

void ClassWork::ImportClassListClick() {
    const std::optional<QString> path = prompts_.OpenFile(
        window_, tr("Import Class List"), tr("Class lists (*.csv *.txt);;All files (*)"));
    if (!path)
        return;
    ImportClassListDialog dialog(*path, window_);
    if (prompts_.RunModal(&dialog) != QDialog::Accepted || dialog.Lines().isEmpty())
        return;
    ClassListPanel* list = panels_.classList;
    filling_ = true;
    // Unlike opening a class, which sets the text outright, an import can be undone in the box.
    // The session gets the new lines through SetStudents below.
    ReplaceUndoably(list->Memo3, dialog.Lines().join(QLatin1Char('\n')));
    filling_ = false;
    if (session_->IsOpen())
        Tell(session_->SetStudents(dialog.Lines()));
    if (!list->isVisible())
        list->MenuItem18Click();
    list->NamePosition = 0;
}

void ClassWork::ExportClassReportsClick() {
    if (!ClassOpenOrSaySo())
        return;
    const std::optional<QString> path = prompts_.SaveFile(
        window_, tr("Export Class Reports"), QString(), ExportFilter(), QStringLiteral("csv"));
    if (!path)
        return;
    if (QFileInfo::exists(*path) &&
        !prompts_.Question(window_, tr("Quillon"),
                           tr("%1 already exists. Replace it?").arg(QFileInfo(*path).fileName())))
        return;
    // Edits still waiting for a timer are written first, so the export includes the report on
    // screen.
    session_->SaveNow();
    try {
        ExportClassReports(*path, session_->Reports(), panels_.report->BankInformation);
    } catch (const IoError& e) {
        prompts_.Message(window_, ErrorText(e));
        return;
    }
    panels_.report->StatusBar1->showMessage(
        tr("Exported %1 reports to %2").arg(session_->StudentCount()).arg(*path), 10000);
}

void ClassWork::ClassReportsClick() {
    if (!ClassOpenOrSaySo())
        return;
    session_->SaveNow();
    // An open window is reused, and connecting inside this block keeps a second F8 from making one
    // click load the student twice.
    if (!reportsWindow_) {
        reportsWindow_ = new ClassReportsWindow(window_);
        reportsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(reportsWindow_, &ClassReportsWindow::studentChosen, this, [this](int line) {
            guard_([this, line] {
                ClassListPanel* list = panels_.classList;
                if (!list->isVisible())
                    list->show();
                list->NamePosition = line;
                list->BitBtn6Click();
                window_->activateWindow();
            });
        });
    }
    reportsWindow_->SetClass(session_->ClassName(), session_->Overview());
    reportsWindow_->show();
    reportsWindow_->raise();
    reportsWindow_->activateWindow();
}

bool ClassWork::ClassOpenOrSaySo() {
    if (!session_->IsOpen())
        prompts_.Message(window_, tr("Open a class first (File > Open Class...)."));
    return session_->IsOpen();
}

void ClassWork::UpdateStatus() {
    const bool open = session_->IsOpen();
    status_->setText(session_->StatusText());
    status_->setVisible(open);
    // The constructor's signals can lead here before the menus are built, so the item may still be
    // null.
    if (CloseClassItem)
        CloseClassItem->setEnabled(open);
    FillRecentMenu();
    if (reportsWindow_ && reportsWindow_->isVisible()) {
        if (open)
            reportsWindow_->SetClass(session_->ClassName(), session_->Overview());
        else
            reportsWindow_->close();
    }
}

void ClassWork::FillRecentMenu() {
    if (!RecentClassesMenu)
        return;
    RecentClassesMenu->clear();
    const QStringList recent = session_->RecentClasses();
    for (const QString& path : recent) {
        // The menu shows the bare name, such as "7B" for "7B.qclass"; the tooltip and data carry
        // the full path, which tells apart classes of the same name in different folders.
        QAction* a = RecentClassesMenu->addAction(QFileInfo(path).completeBaseName());
        a->setToolTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this,
                [this, path] { guard_([this, path] { OpenClass(path); }); });
    }
    // A disabled submenu cannot be opened and so cannot refill itself through aboutToShow; the
    // call from UpdateStatus is what enables it once there is a recent class.
    RecentClassesMenu->setEnabled(!recent.isEmpty());
}

// An empty message means there is nothing to report, so callers pass on the session's results
// without testing them.
void ClassWork::Tell(const QString& message) {
    if (!message.isEmpty())
        prompts_.Warning(window_, message);
}

} // namespace quillon

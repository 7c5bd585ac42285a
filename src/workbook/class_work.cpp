/*
 * Joins the class session and the draft keeper to the window's panels, and carries out the class
 * commands of the File and Tools menus. Edits of the report go to both keepers; edits of the class
 * list are first checked for students whose saved reports would leave the class. Commands that put
 * another student or class in the report box ask ReportSafeToLeave() first, so a report that
 * cannot be saved is not silently replaced. While the program itself fills a panel, filling_ keeps
 * that from counting as the teacher's edit. Handlers run through guard_, which shows their errors.
 */
#include "workbook/class_work.h"

#include "bank/section_area.h"
#include "classlist/class_list_panel.h"
#include "common/error_text.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "common/preferences.h"
#include "common/shared_values.h"
#include "compose/name_check_prompt.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "export/export_formats.h"
#include "export/template_fill.h"
#include "widgets/look.h"
#include "widgets/problem_bar.h"
#include "widgets/user_prompts.h"
#include "workbook/class_export.h"
#include "workbook/class_likeness.h"
#include "workbook/class_properties_dialog.h"
#include "workbook/class_reports_window.h"
#include "workbook/class_session.h"
#include "workbook/draft_keeper.h"
#include "workbook/export_dialogs.h"
#include "workbook/import_class_list_dialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <utility>

namespace quillon {

namespace {

// At most this many names are listed in a question; the rest are counted.
constexpr int kNamesListed = 5;

// With seven names this gives the first five and "and 2 more"; with five or fewer it gives just
// the names.
QString NamesAndMore(const QStringList& names) {
    QStringList shown = names.mid(0, kNamesListed);
    if (names.size() > kNamesListed)
        shown << QObject::tr("and %1 more").arg(names.size() - kNamesListed);
    return shown.join(QStringLiteral(", "));
}

} // namespace

// The order matters: the draft keeper comes first because the session's delay is taken from it,
// and both exist before the panels' signals are connected to them. The menu items are added later
// by AddFileItems() and AddToolsItems(), so UpdateStatus() has to cope without them.
ClassWork::ClassWork(Preferences& preferences, SharedValues& values, UserPrompts& prompts,
                     Panels panels, Guard guard, QWidget* window, const QString& draftFolder)
    : QObject(window), preferences_(preferences), values_(values), prompts_(prompts),
      panels_(panels), guard_(std::move(guard)), window_(window) {
    StudentPanel* student = panels_.student;
    ReportPanel* report = panels_.report;
    // The draft is read from the panels at the time of writing, through these functions, so it
    // takes the text, name and gender as they stand on the screen then.
    DraftKeeper::Source source;
    source.text = [report] { return report->ReportText(); };
    source.name = [student] { return student->Name(); };
    source.gender = [student] { return ToGenderLetter(student->CurrentGender()); };
    draft_ = new DraftKeeper(draftFolder.isEmpty() ? DraftKeeper::DefaultFolder() : draftFolder,
                             std::move(source), this);
    session_ = new ClassSession(preferences_, this);
    // The class is saved right after the draft, never before it: whenever a run ends, the
    // draft is at least as new as the class, so offering it back never takes a report back in
    // time. The class's own timer is only for the class list's edits.
    session_->SetDelay(draft_->Delay() + 200);
    connect(draft_, &DraftKeeper::written, session_, &ClassSession::SaveNow);
    session_->SetReportSource([report] { return report->ReportText(); });
    ClassListPanel* classList = panels_.classList;
    session_->SetClassListSource([classList] { return classList->Lines(); });
    // The three checks answer true to let the panel go on and false to stop it. They may open a
    // question, and so run the event loop in the middle of the panel's action.
    report->AddCopyCheck(GuardedCheck(&ClassWork::CheckLikenessBeforeCopy));
    classList->SetClearCheck(GuardedCheck(&ClassWork::ConfirmClearingList));
    classList->SetLeaveCheck(GuardedCheck(&ClassWork::ReportSafeToLeave));

    status_ = new QLabel(report);
    status_->setObjectName(QStringLiteral("ClassStatus"));
    // The class's name comes from its file's name.
    status_->setTextFormat(Qt::PlainText);
    report->AddStatusWidget(status_);
    status_->hide();

    connect(report, &ReportPanel::reportChanged, this, [this] {
        // Text put in by LoadReport() or ReplaceReport() is not typing. Without this test, loading
        // a student would mark their report as changed.
        if (filling_)
            return;
        draft_->NoteChanged();
        session_->NoteReportChanged();
    });
    connect(student, &StudentPanel::studentEdited, draft_, &DraftKeeper::NoteChanged);
    connect(classList, &ClassListPanel::listEdited, this, [this] {
        // A timer already running is not started again, so during steady typing the list is stored
        // about a second after the first edit of the run. Lists filled in by the program are
        // stored this way too.
        if (!classListTimer_.isActive())
            classListTimer_.start();
        // One queued check covers several edits made before the event loop runs again: it compares
        // the list as it stands then with the students of the class.
        if (filling_ || classListCheckQueued_)
            return;
        // Asked once the edit is whole, never in the middle of it.
        classListCheckQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { guard_([this] { FlushClassListCheck(); }); }, Qt::QueuedConnection);
    });
    // The draft holds the student being left, as the screen shows them still.
    connect(classList, &ClassListPanel::studentChanging, draft_, &DraftKeeper::SaveNow);
    connect(classList, &ClassListPanel::studentLoaded, this,
            [this](int line) { guard_([this, line] { StudentLoaded(line); }); });
    connect(report, &ReportPanel::reportLogChosen, this, [this](const QString& path) {
        preferences_.Set(keys::kLastReportLog, path);
        preferences_.Flush();
    });
    connect(panels_.sections, &SectionArea::bankInformationChanged, this, [this] {
        // A class open read-only is left out here, since it cannot take the path and a change of
        // bank would bring up a warning.
        if (session_->IsOpen() && !session_->ReadOnly())
            Tell(session_->SetBankPath(QString::fromStdString(values_.lastBankPath)));
    });
    connect(session_, &ClassSession::classChanged, this, &ClassWork::UpdateStatus);

    // A failed save is shown in the window until saving works again, not in a box that the
    // next keystroke would answer unread.
    saveBar_ = new ProblemBar(report);
    report->PlaceAboveReport(saveBar_);
    connect(saveBar_, &ProblemBar::retry, this, [this] { guard_([this] { RetrySaving(); }); });
    connect(session_, &ClassSession::saveFailed, this, &ClassWork::ShowSaveProblem);
    // Both keepers report to the same bar, so UpdateSaveProblem() has to ask both before it hides
    // it.
    connect(draft_, &DraftKeeper::saveFailed, this, &ClassWork::ShowSaveProblem);
    connect(session_, &ClassSession::saveRecovered, this, &ClassWork::UpdateSaveProblem);
    connect(draft_, &DraftKeeper::saveRecovered, this, &ClassWork::UpdateSaveProblem);
    connect(session_, &ClassSession::classChanged, this, &ClassWork::UpdateSaveProblem);

    // The class list is kept a moment after the teacher stops editing it.
    classListTimer_.setSingleShot(true);
    classListTimer_.setInterval(1000);
    connect(&classListTimer_, &QTimer::timeout, this, &ClassWork::StoreClassListText);
}

ClassWork::~ClassWork() = default;

std::function<bool()> ClassWork::GuardedCheck(bool (ClassWork::*check)()) {
    // Run as a handler is: an error in it is shown, and answers no.
    return [this, check] {
        // Starts as false and is set only when the check returns. If guard_ catches an error on
        // the way, the answer stays no and the panel does not go on.
        bool yes = false;
        guard_([this, check, &yes] { yes = (this->*check)(); });
        return yes;
    };
}

ClassReportsWindow* ClassWork::ReportsWindow() const {
    return reportsWindow_;
}

// The items go in front of before, in the order of the calls below. UpdateStatus() at the end
// gives them their first enabled state, as the class may have been opened or closed before the
// menu was built.
void ClassWork::AddFileItems(QMenu* file, QAction* before) {
    // Takes the handler as a member pointer so that the guard_ wrapping is written once for all
    // the items. The object name is the plain, untranslated one, while the caption goes through
    // tr().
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
    ClassPropertiesItem =
        item("ClassPropertiesItem", tr("Class Properties..."), &ClassWork::ClassPropertiesClick);
    file->insertSeparator(before);
    ImportClassListItem =
        item("ImportClassListItem", tr("Import Class List..."), &ClassWork::ImportClassListClick);
    ExportClassReportsItem = item("ExportClassReportsItem", tr("Export Class Reports..."),
                                  &ClassWork::ExportClassReportsClick);
    ExportThroughTemplateItem = item("ExportThroughTemplateItem", tr("Export Through Template..."),
                                     &ClassWork::ExportThroughTemplateClick);
    for (QAction* a : {NewClassItem, OpenClassItem})
        a->setShortcutContext(Qt::WindowShortcut);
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

// The suffix is what follows the last dot: "Year 7.QCLASS" is a class file, "Year 7.qclass.bak" is
// not.
bool IsClassFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("qclass"), Qt::CaseInsensitive) == 0;
}

// Puts back the last session in three steps: the kept class list, then the class, whose students
// replace that list, then the draft. The draft comes last because OfferDraft() compares it with
// the student and report the class has loaded.
void ClassWork::Start(const QString& classFromCommandLine) {
    panels_.report->LastReportLogPath = preferences_.Get(keys::kLastReportLog);
    // When no list has been kept yet, the panel is left with what it holds instead of being
    // emptied.
    if (preferences_.Has(keys::kClassListText))
        FillClassList(preferences_.Get(keys::kClassListText), false);
    const QString reopen =
        classFromCommandLine.isEmpty() ? session_->ClassToReopen() : classFromCommandLine;
    // A class named on the command line that fails to open leaves the remembered one alone, so the
    // next start can still reopen it.
    if (!reopen.isEmpty() && !OpenClass(reopen) && classFromCommandLine.isEmpty())
        // Said once: the next start does not meet the same failure. Recent Classes keeps it.
        session_->ForgetReopen();
    OfferDraft();
}

// Finds the place for an unfinished report before asking about it: the student of that name in the
// open class, or no student at all. The question is skipped when the box already holds the same
// text for a current student.
void ClassWork::OfferDraft() {
    if (!draft_->Pending())
        return;
    // Taken as a copy, because moving to another student below saves the draft anew while the old
    // one is still needed.
    const UnfinishedReport report = *draft_->Pending();
    // The draft may be newer than the student the class was left at: it goes to its own
    // student, or to none when the class does not have them.
    if (session_->IsOpen() && report.name != panels_.student->Name()) {
        const QStringList lines = panels_.classList->Lines();
        const auto named = [&report](const QString& line) {
            const std::optional<ClassStudent> student = StudentOfLine(line);
            return student && QString::fromStdString(student->name) == report.name;
        };
        // The distance from the start is the line's index, blank lines included, as the session
        // counts lines too. With no match it equals lines.size(). Of two students with the same
        // name, the first is taken.
        const qsizetype line = std::find_if(lines.begin(), lines.end(), named) - lines.begin();
        if (line < lines.size()) {
            panels_.classList->GoToLine(static_cast<int>(line));
        } else {
            // Without this the restored text would be saved over the report of the student the
            // class was reopened at.
            session_->LeaveStudent();
        }
    }
    // The class has kept it already: nothing to restore.
    if (session_->CurrentLine() >= 0 && panels_.report->ReportText() == report.text) {
        draft_->Restored();
        return;
    }
    if (!prompts_.Question(window_, tr("Quillon"), DraftKeeper::RestoreQuestion(report))) {
        draft_->Declined();
        return;
    }
    // Name and gender go in before the text, so the report is shown with the student it was
    // written for.
    panels_.student->SetName(report.name);
    panels_.student->SetGender(ToGender(report.gender));
    ReplaceReport(report.text);
    // ReplaceReport() hides its change from the reportChanged handler, so the session is told by
    // hand here and the draft keeper two lines down.
    session_->NoteReportChanged();
    draft_->Restored();
    draft_->NoteChanged();
}

// The list check comes first because it may change which students the save has to write. The draft
// goes before the class, for the reason given in the constructor.
void ClassWork::SaveAll() {
    FlushClassListCheck();
    draft_->SaveNow();
    session_->SaveNow();
    StoreClassListText();
}

// The last save must come before the sources are cleared, since it reads the text and the lines
// through them. Afterwards the session no longer touches the panels.
void ClassWork::LetGoOfPanels() {
    session_->SaveNow();
    session_->SetReportSource({});
    session_->SetClassListSource({});
}

void ClassWork::StoreClassListText() {
    // Stopped because SaveAll() also calls this directly; a timer left running would store the
    // same list a second time.
    classListTimer_.stop();
    preferences_.Set(keys::kClassListText, panels_.classList->ListText());
    preferences_.Flush();
}

// Returns false when the open class could not record the copy; the draft and the current student
// are then kept. With no class open, the copy just finishes the draft. When steppingOn is true the
// student is let go here, before the box is emptied, so that the empty box is not saved as their
// report.
bool ClassWork::Copied(bool steppingOn) {
    FlushClassListCheck();
    // The draft catches up with the box first: a run ended between the two writes then finds
    // the draft equal to the copy, and nothing older is offered.
    draft_->SaveNow();
    // A copy the class could not record keeps the student, and the draft, until it can.
    if (session_->IsOpen() && !session_->MarkCopied(panels_.report->ReportText()).isEmpty())
        return false;
    draft_->MarkFinished();
    if (steppingOn)
        session_->LeaveStudent();
    return true;
}

// Writes what is waiting at once instead of after the delay, then ends the draft. The result is
// true when an open class has a current student.
bool ClassWork::Cleared() {
    session_->SaveNow();
    draft_->MarkFinished();
    return session_->IsOpen() && session_->CurrentLine() >= 0;
}

// Brings the panel's position in line with the session, so that the list is shown at the student
// being written for.
void ClassWork::ClassListShown() {
    if (session_->IsOpen() && session_->CurrentLine() >= 0)
        panels_.classList->NamePosition = session_->CurrentLine();
}

bool ClassWork::ClassOpen() const {
    return session_->IsOpen();
}

// The order is their, they, them. The check before a copy and the Class Reports window both use
// this list, so they compare reports with the same words.
std::vector<std::string> ClassWork::TheyWordsInUse() const {
    // Whether they/them is offered now or not: reports written while it was keep its words.
    return {preferences_.Get(keys::kTheirWord).toStdString(),
            preferences_.Get(keys::kTheyWord).toStdString(),
            preferences_.Get(keys::kThemWord).toStdString()};
}

// Answers true when the copy may go on: the check is off, no class is open, the box is blank, no
// report is alike enough, or the teacher chose to copy anyway.
bool ClassWork::CheckLikenessBeforeCopy() {
    const int threshold = preferences_.Get(keys::kAlikeThreshold);
    if (threshold <= kAlikeOff || !session_->IsOpen())
        return true;
    const QString report = panels_.report->ReportText();
    if (report.trimmed().isEmpty())
        return true;
    const QString name = panels_.student->Name();
    const ClassMember* current = session_->CurrentMember();
    // For a student of the class, the names come from their class entry. With no current student,
    // the name typed in the name box has to do.
    const std::string names = current ? NamesToTakeOut(*current) : name.trimmed().toStdString();
    const std::optional<AlikeStudent> alike = MostAlike(
        report.toStdString(), names, session_->CopiedByOthers(name), threshold, TheyWordsInUse());
    if (!alike)
        return true;
    // Enter, pressed by habit, must not copy a near-copy unread: Go Back is the default.
    return prompts_.Choose(
        window_, tr("Quillon"),
        tr("Very like %1's report (%2%).")
            .arg(QString::fromStdString(alike->name), QString::number(alike->percent)),
        tr(kCopyAnyway), tr(kGoBack));
}

// Puts text in the list without setting off the check for leaving students. What the panel then
// holds becomes the accepted list, which FlushClassListCheck() returns to when a later edit is
// refused. It is read back from the panel, not taken from text, so that it has the panel's own
// form.
void ClassWork::FillClassList(const QString& text, bool undoably, int caret) {
    filling_ = true;
    panels_.classList->SetListText(text, undoably, caret);
    filling_ = false;
    acceptedClassList_ = panels_.classList->ListText();
}

// Asks before the list is emptied, unlike ordinary edits, which are asked about afterwards. No
// lines at all means that the students with a saved report would all leave.
bool ClassWork::ConfirmClearingList() {
    // An earlier edit is settled first. Left queued, it would use up leavingAnswered_, and the
    // question about clearing would then be asked twice.
    FlushClassListCheck();
    const QStringList leaving = session_->ReportsLeaving({});
    if (!leaving.isEmpty() &&
        !prompts_.Choose(window_, tr("Quillon"),
                         LeavingQuestion(leaving, tr("Clearing the class list")),
                         tr("Take Them Out"), tr("Keep Them")))
        return false;
    // Answered already: the edit that follows is not asked about again.
    leavingAnswered_ = true;
    return true;
}

// Settles an edit of the list: either it is accepted and saved with the next save, or the former
// list comes back. It runs from the queued call, or sooner when a command needs the students to be
// up to date; with nothing queued it does nothing.
void ClassWork::FlushClassListCheck() {
    if (!classListCheckQueued_)
        return;
    // Reset before the question. The queued call may arrive while the box is open, and it then
    // finds nothing to do instead of asking again.
    classListCheckQueued_ = false;
    ClassListPanel* list = panels_.classList;
    // The answer given in ConfirmClearingList() is good for one edit, so it is taken and reset in
    // the same step.
    const bool answered = std::exchange(leavingAnswered_, false);
    const QStringList leaving = answered ? QStringList() : session_->ReportsLeaving(list->Lines());
    if (!leaving.isEmpty() &&
        !prompts_.Choose(window_, tr("Quillon"), LeavingQuestion(leaving, tr("This change")),
                         tr("Take Them Out"), tr("Keep Them"))) {
        // The list as it was before the change, the caret where it stood; Ctrl+Z in the list
        // still has the change.
        FillClassList(acceptedClassList_, true, list->Caret());
        return;
    }
    acceptedClassList_ = list->ListText();
    // Only marks the list as changed. The students are written with the session's next save, so
    // callers that need them in the file call SaveNow() after this.
    session_->NoteClassListChanged();
}

// For one student this reads: This change takes 1 student with a saved report out of the class
// "Year 7": Harry Jones. The four values go in with a single arg() call, so a percent sign and
// digit in a name or class name is not taken for a placeholder.
QString ClassWork::LeavingQuestion(const QStringList& names, const QString& change) const {
    const QString count = names.size() == 1
                              ? tr("1 student with a saved report")
                              : tr("%1 students with saved reports").arg(names.size());
    return tr("%1 takes %2 out of the class \"%3\": %4.")
               .arg(change, count, session_->ClassName(), NamesAndMore(names)) +
           QStringLiteral("\n\n") +
           tr("Their reports stay in the class file and come back when their names return to "
              "the list (Ctrl+Z in the list brings them back).");
}

// Returns true when the report box may be given to something else. That is so when there is no
// student to save to, when the save went well, or when the teacher has put the text in a file of
// its own. Callers must stop on false, before they change anything.
bool ClassWork::ReportSafeToLeave() {
    FlushClassListCheck();
    if (!session_->IsOpen() || session_->ReadOnly() || session_->CurrentLine() < 0)
        return true;
    // Every attempt to leave tries the save again.
    session_->SaveNow();
    // The bar may still show an earlier failure that this save has just put right.
    UpdateSaveProblem();
    if (!session_->SaveFailing())
        return true;
    const QString name = panels_.student->Name();
    // %1 stands twice in the text, and the single arg() fills both places with the name.
    const QString text =
        tr("The report for %1 cannot be saved to the class file, so Quillon stays with %1.")
            .arg(name) +
        QStringLiteral("\n\n") + saveProblem_ + QStringLiteral("\n\n") +
        tr("Save the report to a file of its own now, or stay and press Retry above the report "
           "once the problem is mended.");
    if (!prompts_.Choose(window_, tr("Quillon"), text, tr("Save Elsewhere..."), tr("Stay")))
        return false;
    // Cancelling the file box or failing to write the file counts as staying, so the text is not
    // given up without a copy on disk.
    return SaveReportElsewhere();
}

// The counterpart of ReportSafeToLeave() for a report written with no class open, which the
// session does not save. A box with nothing but white space has nothing to lose, so nothing is
// asked.
bool ClassWork::LooseReportMayGo() {
    if (session_->IsOpen() || panels_.report->ReportText().trimmed().isEmpty())
        return true;
    const QString name = panels_.student->Name().trimmed();
    const QString whose =
        name.isEmpty() ? tr("The report in the box") : tr("The report in the box for %1").arg(name);
    const QString text =
        tr("%1 is in no class: the class puts its own report in its place, and this one would "
           "be lost.")
            .arg(whose) +
        QStringLiteral("\n\n") + tr("Go back to copy it or save it first, or go on without it.");
    return prompts_.Choose(window_, tr("Quillon"), text, tr("Go On Without It"), tr("Go Back"));
}

// Returns true only once the file has been written; a cancelled file box and a failed write both
// give false.
bool ClassWork::SaveReportElsewhere() {
    const std::optional<QString> path =
        prompts_.SaveFile(window_, tr("Save the report as"), QDir::homePath(),
                          tr("Text file (*.txt)"), QStringLiteral("txt"));
    if (!path)
        return false;
    QString text = panels_.report->ReportText();
    // The box separates lines with a bare line feed; the file gets carriage return and line feed,
    // so "a\nb" is written as "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    try {
        WriteFileAtomically(path->toStdString(), text.toStdString());
    } catch (const IoError& e) {
        prompts_.Message(window_, ErrorText(e));
        return false;
    }
    return true;
}

void ClassWork::ShowSaveProblem(const QString& message) {
    // Kept because ReportSafeToLeave() repeats the reason in its question.
    saveProblem_ = message;
    saveBar_->Show(message + QLatin1Char(' ') +
                   tr("The report stays in the window until it is saved."));
}

// Hides the bar only when neither the class nor the draft is failing. It does not show the bar;
// that is left to ShowSaveProblem(). A failure of the class stops counting once the class is
// closed.
void ClassWork::UpdateSaveProblem() {
    const bool classFailing = session_->IsOpen() && session_->SaveFailing();
    if (!classFailing && !draft_->SaveFailing())
        saveBar_->hide();
}

void ClassWork::RetrySaving() {
    session_->SaveNow();
    draft_->SaveNow();
    // Going to the same line again has its report read once more through StudentLoaded(). If that
    // works, unreadLine_ returns to -1 and the box can be edited again.
    if (unreadLine_ >= 0) {
        panels_.classList->GoToLine(unreadLine_);
    }
    UpdateSaveProblem();
}

// Runs after the panel has moved to line. With a class open, the box takes that student's saved
// report; without one, the text in the box stays as it is. In both cases the draft is then saved,
// with the panels as they now stand.
void ClassWork::StudentLoaded(int line) {
    if (session_->IsOpen()) {
        // The previous student's report is saved before the box takes this one's. A position
        // with no student empties the box, so nothing typed there passes for a student's.
        const std::optional<ClassSession::Loaded> loaded = session_->Load(line);
        // Each student's report has an undo history of its own: Ctrl+Z never brings back
        // another student's text, nor takes a loaded report away.
        filling_ = true;
        panels_.report->LoadReport(loaded ? loaded->text : QString());
        filling_ = false;
        // A report that could not be read is not written over: the box waits for Retry.
        unreadLine_ = session_->LoadFailed() ? line : -1;
        panels_.report->SetReportEditable(unreadLine_ < 0);
        UpdateStatusText();
    }
    draft_->SaveNow();
}

// Changes the box without telling the keepers. A caller that wants the new text saved has to note
// the change itself, as OfferDraft() does.
void ClassWork::ReplaceReport(const QString& text) {
    filling_ = true;
    // Undoable, so whatever the box held before can be taken back.
    panels_.report->ReplaceReport(text);
    filling_ = false;
}

// Makes a class of the students now in the class list. The file is chosen first, so cancelling
// there asks nothing further; then the report in the box must be saved or given up.
void ClassWork::NewClassClick() {
    const std::optional<QString> path =
        prompts_.SaveFile(window_, tr("New Class"), QString(), tr("Class files (*.qclass)"),
                          QStringLiteral("qclass"));
    if (!path || !ReportSafeToLeave() || !LooseReportMayGo())
        return;
    draft_->SaveNow();
    const QStringList lines = panels_.classList->Lines();
    // The imported records are used only while the list is still just what the import put there.
    // If one of 28 lines has been edited since, the lists differ and the class is made from the
    // lines alone, without records.
    const bool fromImport = !imported_.empty() && lines == importedLines_;
    const QString message =
        fromImport ? session_->NewOfStudents(*path, imported_) : session_->New(*path, lines);
    if (session_->IsOpen() && QFileInfo(session_->Path()) == QFileInfo(*path)) {
        Tell(session_->SetBankPath(QString::fromStdString(values_.lastBankPath)));
        // The list shows the names used in reports.
        if (fromImport)
            FillClassList(session_->ClassListLines().join(QLatin1Char('\n')), false);
        // The students are in the class now. Kept any longer, they could go into another new class
        // that happens to have the same lines.
        imported_.clear();
        importedLines_.clear();
        // Asked before ShowClass(), because the answer can change the names in the list, and the
        // student is to be loaded under the final name.
        AskNewClassProperties();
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

// Returns whether the class at path is now open, read-only included. Reports are saved or given up
// first, then the class is opened, its comment bank loaded, the list filled and the student
// loaded. The list must be filled before ShowClass(), which goes to a line of it.
bool ClassWork::OpenClass(const QString& path) {
    // Another class takes the report box: the report in it must be saved first.
    if (!ReportSafeToLeave() || !LooseReportMayGo())
        return false;
    draft_->SaveNow();
    const QString message = session_->Open(path);
    // The message alone does not tell: a class opened read-only comes with one too, and after a
    // failure the class open before is still there under its own path.
    const bool opened = session_->IsOpen() && QFileInfo(session_->Path()) == QFileInfo(path);
    if (opened) {
        // The class's own comment bank, when it is not the one loaded already.
        const QString bank = session_->BankPath();
        // A bank that has been moved or deleted is passed over, and the one loaded now stays in
        // use.
        if (!bank.isEmpty() && bank.toStdString() != values_.lastBankPath &&
            QFileInfo(bank).isFile())
            panels_.sections->ReloadLastBank(bank.toStdString());
        FillClassList(session_->ClassListLines().join(QLatin1Char('\n')), false);
        RememberTeacher();
        ShowClass();
    }
    Tell(message);
    UpdateStatus();
    return opened;
}

// Shows the class at the student it was last left at. The list must already hold the class's
// lines, because the remembered line is an index into them.
void ClassWork::ShowClass() {
    ClassListPanel* list = panels_.classList;
    list->ShowList();
    // The line can be below zero when there is no student to return to, and the first line is used
    // then. The position is set before BitBtn6Click().
    list->NamePosition = std::max(session_->RememberedLine(), 0);
    if (session_->StudentCount() > 0)
        list->BitBtn6Click();
}

void ClassWork::AskNewClassProperties() {
    ClassProperties properties = session_->Properties();
    // The teacher of the last class is filled in as a suggestion, and it is stored even if the
    // dialog is cancelled.
    properties.teacher = preferences_.Get(keys::kLastTeacher).toStdString();
    ClassPropertiesDialog dialog(properties, QFileInfo(session_->Path()).completeBaseName(), false,
                                 window_);
    dialog.setWindowTitle(tr("New Class"));
    // Cancelled, the class keeps the file's name and the teacher of the last class.
    if (prompts_.RunModal(&dialog) == QDialog::Accepted)
        properties = dialog.Properties();
    // Compared before SetProperties(), after which the session would already give the new value
    // and the two would look equal.
    const bool renamed = properties.nameInReports != session_->Properties().nameInReports;
    Tell(session_->SetProperties(properties));
    RememberTeacher();
    if (renamed)
        RefillClassList();
}

// For a read-only class the dialog can still be looked at, but nothing in it is stored.
void ClassWork::ClassPropertiesClick() {
    if (!ClassOpenOrSaySo())
        return;
    FlushClassListCheck();
    ClassPropertiesDialog dialog(session_->Properties(),
                                 QFileInfo(session_->Path()).completeBaseName(),
                                 session_->ReadOnly(), window_);
    if (prompts_.RunModal(&dialog) != QDialog::Accepted || session_->ReadOnly())
        return;
    // A change of the name used in reports loads the current student again below, which replaces
    // the text in the box. It must be saved before that.
    if (!ReportSafeToLeave())
        return;
    const ClassProperties properties = dialog.Properties();
    const bool renamed = properties.nameInReports != session_->Properties().nameInReports;
    Tell(session_->SetProperties(properties));
    RememberTeacher();
    // The session keeps the old properties when it cannot write the new ones, so its value is
    // checked again. After a failed write the list stays as it is.
    if (renamed && session_->Properties().nameInReports == properties.nameInReports) {
        RefillClassList();
        ClassListPanel* list = panels_.classList;
        // The student stays, under the name the class now gives them.
        if (session_->CurrentLine() >= 0) {
            list->NamePosition = session_->CurrentLine();
            list->BitBtn6Click();
        }
    }
    UpdateStatus();
}

// Undoable, as the teacher is working in this list. It goes through FillClassList(), so the new
// names are not taken for an edit that removes the old ones.
void ClassWork::RefillClassList() {
    FillClassList(session_->ClassListLines().join(QLatin1Char('\n')), true);
}

// An empty teacher does not wipe out the one kept, which AskNewClassProperties() offers for the
// next new class.
void ClassWork::RememberTeacher() {
    const QString teacher = QString::fromStdString(session_->Properties().teacher);
    if (teacher.isEmpty() || teacher == preferences_.Get(keys::kLastTeacher))
        return;
    preferences_.Set(keys::kLastTeacher, teacher);
    preferences_.Flush();
}

// The list and the report box are not emptied here. Text left in the box then belongs to no class,
// so opening another class asks about it through LooseReportMayGo().
void ClassWork::CloseClassClick() {
    if (!ReportSafeToLeave())
        return;
    session_->Close();
    UpdateStatus();
}

// With a class open for writing, the import goes into that class. Otherwise it just fills the
// list, and the students are remembered for New Class.
void ClassWork::ImportClassListClick() {
    const std::optional<QString> path = prompts_.OpenFile(
        window_, tr("Import Class List"), tr("Class lists (*.csv *.txt);;All files (*)"));
    if (!path)
        return;
    ImportClassListDialog dialog(*path, window_);
    if (prompts_.RunModal(&dialog) != QDialog::Accepted || dialog.Lines().isEmpty())
        return;
    ClassListPanel* list = panels_.classList;
    // An edit still waiting is settled now, so that its question is about the teacher's own change
    // and not about the import.
    FlushClassListCheck();
    if (session_->IsOpen() && !session_->ReadOnly()) {
        ImportIntoClass(dialog.Students());
        return;
    }
    QStringList lines = dialog.Lines();
    // The lines are joined with line feeds below, so each has to be a single line for the count of
    // lines to match the students.
    for (QString& line : lines)
        line = ClassListPanel::OneLine(line);
    FillClassList(lines.join(QLatin1Char('\n')), true);
    // Kept for New Class, which makes the class of these students, records and all, while the
    // list still holds them.
    imported_ = dialog.Students();
    // Read back from the panel, because NewClassClick() compares this with what Lines() returns at
    // that time.
    importedLines_ = list->Lines();
    list->ShowList();
    list->NamePosition = 0;
}

// Makes the imported students the students of the class. Those missing from the import are asked
// about when they have a saved report; the others leave without a question. students is a copy
// because the ones kept are added to it.
void ClassWork::ImportIntoClass(std::vector<ClassStudent> students) {
    if (!ReportSafeToLeave())
        return;
    const std::vector<ClassMember> leaving = session_->ImportLeaving(students);
    if (!leaving.empty()) {
        QStringList names;
        for (const ClassMember& m : leaving)
            names << QString::fromStdString(m.name);
        // Kept, they stay in the class after the students imported.
        if (!prompts_.Choose(window_, tr("Quillon"), LeavingQuestion(names, tr("This import")),
                             tr("Take Them Out"), tr("Keep Them"))) {
            // Added at the end, so the import keeps its order: 27 imported students and 2 kept
            // ones make 29, with the kept ones on the last two lines.
            for (const ClassMember& m : leaving)
                students.push_back({m.name, m.gender, m.record});
        }
    }
    Tell(session_->SetImportedStudents(students));
    ClassListPanel* list = panels_.classList;
    FillClassList(session_->ClassListLines().join(QLatin1Char('\n')), true);
    list->ShowList();
    // Back at the student being written for, under the name the class now gives them.
    list->NamePosition = std::max(session_->CurrentLine(), 0);
    if (session_->StudentCount() > 0)
        list->BitBtn6Click();
}

// Reads the export from the class, not from the screen. Waiting list edits and the report in the
// box are therefore settled and saved first, in that order, or the export would miss the latest
// changes.
ClassDocument ClassWork::ExportInputNow() {
    FlushClassListCheck();
    session_->SaveNow();
    return ExportInput(ExportHeading(session_->ClassName(), session_->Properties()),
                       session_->Reports());
}

QString ClassWork::ClassFolder() const {
    return QFileInfo(session_->Path()).absolutePath();
}

// Returns true when path is free or the teacher agrees to replace the file. A read-only file is
// refused with a message instead of a question.
bool ClassWork::MayWrite(const QString& path) {
    const QFileInfo target(path);
    if (!target.exists())
        return true;
    if (!(target.permissions() & QFileDevice::WriteOwner)) {
        // Written by replacing the file, the export would pass over the file's own protection.
        prompts_.Message(window_, tr("\"%1\" is read-only, so the reports were not exported. "
                                     "Choose another name, or make the file writable first.")
                                      .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return prompts_.Question(window_, tr("Quillon"),
                             tr("%1 already exists. Replace it?").arg(target.fileName()));
}

void ClassWork::ExportClassReportsClick() {
    if (!ClassOpenOrSaySo())
        return;
    // For a class named "Year 7" the suggestion is "Year 7 reports.pdf" in the folder of the class
    // file.
    const QString suggested =
        QDir(ClassFolder())
            .filePath(tr("%1 reports").arg(session_->ClassName()) + QStringLiteral(".pdf"));
    ExportDialog dialog(prompts_, suggested, window_);
    if (prompts_.RunModal(&dialog) != QDialog::Accepted || dialog.Path().isEmpty())
        return;
    const QString path = dialog.Path();
    // Asked before the document is built, so that refusing costs no work and writes nothing.
    if (!MayWrite(path))
        return;
    const ClassDocument document = ExportInputNow();
    try {
        QByteArray bytes;
        // The inner try covers only the formatting. Its error is thrown again with the path of the
        // export, so the message names the file the teacher chose; errors of WriteExport() go to
        // the outer handler as they are.
        try {
            bytes = FormatClass(document, dialog.Format(), dialog.Options());
        } catch (const IoError& e) {
            throw IoError(e.Description(), path.toStdString());
        }
        WriteExport(path, bytes);
    } catch (const IoError& e) {
        prompts_.Message(window_, ErrorText(e));
        return;
    }
    panels_.report->ShowStatusMessage(
        tr("Exported %1 reports to %2").arg(document.students.size()).arg(path), 10000);
}

void ClassWork::ExportThroughTemplateClick() {
    if (!ClassOpenOrSaySo())
        return;
    // Built before the dialog, which takes the document to work with. The same document is then
    // checked against the template and exported.
    const ClassDocument document = ExportInputNow();
    TemplateExportDialog dialog(prompts_, document, ClassFolder(), window_);
    if (prompts_.RunModal(&dialog) != QDialog::Accepted)
        return;
    const QString templatePath = dialog.TemplatePath();
    const std::optional<TemplateKind> kind = TemplateKindOf(templatePath);
    if (!kind)
        return;
    // A pointer, because the template is made inside the try block and used after it.
    std::unique_ptr<SchoolTemplate> school;
    try {
        try {
            school = std::make_unique<SchoolTemplate>(
                QByteArray::fromStdString(ReadWholeFile(templatePath.toStdString(), 64u << 20)),
                *kind);
        } catch (const IoError& e) {
            throw IoError(e.Description(), templatePath.toStdString());
        }
    } catch (const IoError& e) {
        prompts_.Message(window_, tr("The template cannot be used: %1").arg(ErrorText(e)));
        return;
    }
    // What will not be filled is said before anything is written.
    QStringList left;
    for (const QString& name : school->Unknown(document))
        left << QLatin1Char('{') + name + QLatin1Char('}');
    QStringList shared;
    // In a single document the header and footer are shared by the students' pages, so names that
    // differ by student cannot be filled there. With one file per student this does not arise, and
    // the check is skipped.
    if (!dialog.FilePerStudent()) {
        for (const QString& name : school->InSharedParts(document))
            shared << QLatin1Char('{') + name + QLatin1Char('}');
    }
    if (!left.isEmpty() || !shared.isEmpty()) {
        QStringList said;
        if (!left.isEmpty())
            said << tr("The template holds placeholders the class has nothing for: %1. They are "
                       "left as they stand.")
                        .arg(left.join(QStringLiteral(", ")));
        if (!shared.isEmpty())
            said << tr("%1 in the template's header or footer would be the same on every "
                       "student's page, so they are left as they stand; one file per student "
                       "fills them.")
                        .arg(shared.join(QStringLiteral(", ")));
        // Both notes go into one question, and choosing Cancel ends the export with no file
        // written.
        if (!prompts_.Choose(window_, tr("Quillon"), said.join(QStringLiteral("\n\n")),
                             tr("Export"), tr("Cancel")))
            return;
    }
    const QString target = dialog.Target();
    // The branch for one file per student has its own question about existing files, so MayWrite()
    // is used only for the single file.
    if (dialog.FilePerStudent()) {
        WriteFilePerStudent(*school, document, target, dialog.Pattern());
        return;
    }
    if (!MayWrite(target))
        return;
    try {
        QByteArray bytes;
        try {
            bytes = school->FillAll(document);
        } catch (const IoError& e) {
            throw IoError(e.Description(), target.toStdString());
        }
        WriteExport(target, bytes);
    } catch (const IoError& e) {
        prompts_.Message(window_, ErrorText(e));
        return;
    }
    panels_.report->ShowStatusMessage(
        tr("Exported %1 reports to %2").arg(document.students.size()).arg(target), 10000);
}

// Writes one file for each student into folder. The files that already exist are found first and
// asked about together, so a class of 28 gives one question at most.
void ClassWork::WriteFilePerStudent(const SchoolTemplate& school, const ClassDocument& document,
                                    const QString& folder, const QString& pattern) {
    const QStringList names = FileNamesFor(pattern, document, school.Kind());
    const QDir dir(folder);
    QStringList existing;
    for (const QString& name : names) {
        if (QFileInfo::exists(dir.filePath(name)))
            existing << name;
    }
    if (!existing.isEmpty() &&
        !prompts_.Question(window_, tr("Quillon"),
                           tr("%1 of the files already exist in %2: %3. Replace them?")
                               .arg(existing.size())
                               .arg(QDir::toNativeSeparators(folder), NamesAndMore(existing))))
        return;
    std::size_t written = 0;
    try {
        MakeFolders(folder.toStdString());
        for (std::size_t i = 0; i < document.students.size(); ++i) {
            // names[i] is the file of student i, so FileNamesFor() must give the names in the
            // order of document.students.
            const QString path = dir.filePath(names[static_cast<qsizetype>(i)]);
            QByteArray bytes;
            try {
                bytes = school.FillOne(document, i);
            } catch (const IoError& e) {
                throw IoError(e.Description(), path.toStdString());
            }
            WriteExport(path, bytes);
            // Counts finished files for the message. Writing stops at the first error and earlier
            // files stay: if the fourth of 28 fails, the message says that 3 of 28 files were
            // written.
            ++written;
        }
    } catch (const IoError& e) {
        prompts_.Message(
            window_,
            ErrorText(e) + QStringLiteral("\n\n") +
                tr("%1 of %2 files were written.").arg(written).arg(document.students.size()));
        return;
    }
    panels_.report->ShowStatusMessage(
        tr("Exported %1 reports to %2").arg(written).arg(QDir::toNativeSeparators(folder)), 10000);
}

// Opens the Class Reports window, or brings the one already open to the front. Waiting changes are
// saved first because the window is filled from the class file.
void ClassWork::ClassReportsClick() {
    if (!ClassOpenOrSaySo())
        return;
    FlushClassListCheck();
    session_->SaveNow();
    if (!reportsWindow_) {
        reportsWindow_ = new ClassReportsWindow(window_);
        // Closing the window deletes it, so a fresh one is made here, with its signal connected
        // again, whenever reportsWindow_ is null.
        reportsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(reportsWindow_, &ClassReportsWindow::studentChosen, this, [this](int line) {
            guard_([this, line] {
                panels_.classList->GoToLine(line);
                window_->activateWindow();
            });
        });
    }
    FillReportsWindow();
    reportsWindow_->show();
    reportsWindow_->raise();
    reportsWindow_->activateWindow();
}

// Needs reportsWindow_ to be set; both callers see to that. UpdateStatus() calls it whenever the
// class changes, so an open window follows the saves.
void ClassWork::FillReportsWindow() {
    // One read gives the list and the texts the closest reports are found from.
    const std::vector<MemberReport> reports = session_->Reports();
    std::vector<MemberSummary> rows;
    rows.reserve(reports.size());
    // The rows keep the order of reports, which ClosestInClass() is given as well, so both results
    // follow the same order of students.
    for (const MemberReport& m : reports)
        rows.push_back(
            {m.student, {m.report.status, m.report.changed, m.report.words, m.report.characters}});
    reportsWindow_->SetClass(session_->ClassName(), rows,
                             ClosestInClass(reports, TheyWordsInUse()));
}

// Gives the name check the forms of the current student's name apart from those of the others. No
// class gives nullopt; a class with no current student gives all the names as others and leaves
// own empty.
std::optional<ClassNames> ClassWork::NameCheckNames() const {
    if (!session_->IsOpen())
        return std::nullopt;
    ClassNames names;
    const ClassMember* current = session_->CurrentMember();
    for (const ClassMember& m : session_->Members()) {
        std::vector<std::string> forms = NameForms(m.name, m.record);
        // Named in a finding as the class list shows them.
        const std::string shown = session_->ReportName(m);
        // The shown name is moved to the front without being listed twice: "Ben Carter", "Ben"
        // with "Ben" shown becomes "Ben", "Ben Carter". If it was not among the forms, it is
        // added.
        forms.erase(std::remove(forms.begin(), forms.end(), shown), forms.end());
        forms.insert(forms.begin(), shown);
        if (current && m.id == current->id)
            names.own = std::move(forms);
        else
            names.others.push_back(std::move(forms));
    }
    return names;
}

// Empty when no class is open or no student is current, so callers need no check of their own.
std::vector<std::string> ClassWork::CurrentNameForms() const {
    const ClassMember* current = session_->IsOpen() ? session_->CurrentMember() : nullptr;
    return current ? NameForms(current->name, current->record) : std::vector<std::string>();
}

// Forms are not made unique: one that two students share is in the list twice.
QStringList ClassWork::AllNameForms() const {
    QStringList forms;
    for (const ClassMember& m : session_->Members())
        for (const std::string& form : NameForms(m.name, m.record))
            forms << QString::fromStdString(form);
    return forms;
}

bool ClassWork::ClassOpenOrSaySo() {
    if (!session_->IsOpen())
        prompts_.Message(window_, tr("Open a class first (File > Open Class...)."));
    return session_->IsOpen();
}

// Brings everything that depends on the class up to date. It runs on every classChanged, which can
// come before the menus are built, hence the tests for null items.
void ClassWork::UpdateStatus() {
    const bool open = session_->IsOpen();
    // Closing the class while an unread report has the box locked would leave it locked, as there
    // is no longer a student to try again. The lock is lifted here.
    if (!open && unreadLine_ >= 0) {
        unreadLine_ = -1;
        panels_.report->SetReportEditable(true);
    }
    UpdateStatusText();
    status_->setVisible(open);
    if (CloseClassItem)
        CloseClassItem->setEnabled(open);
    if (ClassPropertiesItem)
        ClassPropertiesItem->setEnabled(open);
    FillRecentMenu();
    // The reports window shows one class, so it is filled again while a class is open and closed
    // along with it.
    if (reportsWindow_ && reportsWindow_->isVisible()) {
        if (open)
            FillReportsWindow();
        else
            reportsWindow_->close();
    }
}

// With a student the reports call Ben, the line reads "Year 7: 18 of 28 copied · Ben Carter". When
// both names are the same, nothing is added.
void ClassWork::UpdateStatusText() {
    QString text = session_->StatusText();
    // The student's full name where the report calls them otherwise: which Ben this is.
    if (const ClassMember* current = session_->CurrentMember()) {
        if (session_->ReportName(*current) != current->name)
            text += QStringLiteral(" \u00b7 ") + QString::fromStdString(current->name);
    }
    status_->setText(text);
}

// Filled again each time the menu is about to show, because a file may have gone or come back
// since. UpdateStatus() calls it too: an empty list disables the menu, and a disabled menu cannot
// be opened to refresh itself.
void ClassWork::FillRecentMenu() {
    if (!RecentClassesMenu)
        return;
    RecentClassesMenu->clear();
    const QStringList recent = session_->RecentClasses();
    for (const QString& path : recent) {
        // An & in a class's name is shown, not taken for an access key.
        QAction* a = RecentClassesMenu->addAction(
            QFileInfo(path).completeBaseName().replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setToolTip(PlainToolTip(path));
        a->setData(path);
        // A class on a drive that is not plugged in stays listed, greyed out until it is back.
        a->setEnabled(QFileInfo(path).isFile());
        connect(a, &QAction::triggered, this,
                [this, path] { guard_([this, path] { OpenClass(path); }); });
    }
    RecentClassesMenu->setEnabled(!recent.isEmpty());
}

// The session's methods return "" when all went well, so their results can be passed straight in
// and nothing is shown then.
void ClassWork::Tell(const QString& message) {
    if (!message.isEmpty())
        prompts_.Warning(window_, message);
}

} // namespace quillon

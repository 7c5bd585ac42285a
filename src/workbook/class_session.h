// The class open in the window, if any, and the student being written for: opening, creating
// and closing class files, loading a student's saved report, saving the report as the teacher
// works (a second after a change, never on the click that made it), the recent classes and
// the class to reopen at the next start (quillon.ini [recent] classes, [classes] open).
#pragma once

#include "workbook/class_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class Preferences;

// "18 of 28 copied".
QString ProgressText(const ClassProgress& progress);

// One line of the class list panel as a student: the name as Go puts it in the name box, and
// the letter after the comma (m, f or x, in either case); nothing for a blank line.
std::optional<ClassStudent> StudentOfLine(const QString& line);

class ClassSession : public QObject {
    Q_OBJECT
  public:
    static constexpr int kRecentLimit = 8;

    // The preferences are kept by the caller for as long as the session.
    explicit ClassSession(Preferences& preferences, QObject* parent = nullptr);
    ~ClassSession() override;

    // Where the window's report text is read from when it is saved. The session saves what is
    // waiting when it goes, so a source (this one or the class list's) that goes first must be
    // cleared after a last SaveNow().
    void SetReportSource(std::function<QString()> text) { reportText_ = std::move(text); }

    // Each returns "" when the class is open for writing, else one message naming the file and
    // the reason: why it could not be created or opened (then the class open before stays
    // open), or why it is open read-only. The class open before is saved and closed. New takes
    // the class list panel's lines as the students (blank lines are none) and never replaces
    // an existing file.
    QString New(const QString& path, const QStringList& classListLines);
    // The same with the students of an import, their records kept.
    QString NewOfStudents(const QString& path, const std::vector<ClassStudent>& students);
    QString Open(const QString& path);
    // Saves what is waiting and closes the class; it is not reopened at the next start.
    void Close();

    bool IsOpen() const { return file_ != nullptr; }
    QString Path() const;
    // The class's name as its properties give it, else the file's name without its folder and
    // its .qclass ending: "Year 7".
    QString ClassName() const;
    // The class's name, subject, teacher, term and the name used in reports.
    const ClassProperties& Properties() const { return properties_; }
    // Returns "" or a message as below; a class open read-only keeps its properties. A change
    // of the name used in reports takes the class list panel to hold ClassListLines() again.
    QString SetProperties(const ClassProperties& properties);
    // The name the class list, the name box and `#` give the student.
    std::string ReportName(const ClassMember& member) const;
    // The students in line order, with their records.
    const std::vector<ClassMember>& Members() const { return members_; }
    bool ReadOnly() const;
    // For a class open read-only, the message that says why; "" otherwise.
    QString ReadOnlyMessage() const;

    // The class's students as class list lines ("Harry Jones, m"), for the class list panel.
    QStringList ClassListLines() const;
    // The class list panel's lines become the students at once (an import): a student renamed
    // at the same position keeps their report. Returns "" or a message as above. Unchanged
    // students write nothing. A class open read-only keeps its students.
    QString SetStudents(const QStringList& classListLines);
    // Where the class list panel's lines are read from; after every edit of the panel,
    // NoteClassListChanged() has them taken as the students with the next save.
    void SetClassListSource(std::function<QStringList()> lines) { classList_ = std::move(lines); }
    void NoteClassListChanged();
    // The students with a saved report who would leave the class were these its lines: their
    // names, in line order. Reports stay in the file all the same, and come back with the name.
    QStringList ReportsLeaving(const QStringList& classListLines) const;
    int StudentCount() const { return static_cast<int>(members_.size()); }
    // An import into the class (a newer export of it): its students become the class's, each
    // matched by school ID, then by full name, keeping their report; names, records and fields
    // are the import's. Returns "" or a message as above. A class open read-only keeps its
    // students.
    QString SetImportedStudents(const std::vector<ClassStudent>& students);
    // The students with a saved report the import would take out of the class, in line order.
    std::vector<ClassMember> ImportLeaving(const std::vector<ClassStudent>& students) const;

    // The student of a line of the class list panel (Go, Restart, the Scroll buttons): what
    // is waiting for the previous one is saved, and this one becomes the student the report
    // box is saved to. Nothing for a blank line or a line past the end, and then no student
    // is current. The position is remembered for reopening the class.
    struct Loaded {
        QString name;
        GenderLetter gender = GenderLetter::Blank;
        QString text; // the saved report, "" when there is none
        ReportStatus status = ReportStatus::NotStarted;
    };
    std::optional<Loaded> Load(int line);
    // The last Load met a student whose report could not be read.
    bool LoadFailed() const { return loadFailed_; }
    // The line of the current student; -1 when none.
    int CurrentLine() const { return currentLine_; }
    // The student being written for; null when none.
    const ClassMember* CurrentMember() const;
    // The student the class was last left at, for reopening it there: their line once the
    // class list panel holds ClassListLines().
    int RememberedLine() const;

    // After every change of the report box: the report is saved to the current student about
    // a second later (at most, however long the typing goes on).
    void NoteReportChanged();
    // Writes what is waiting now (Clear, every exit); false when it could not.
    bool SaveNow();
    bool SavePending() const { return timer_.isActive(); }
    // The last save failed, and nothing has been saved since.
    bool SaveFailing() const { return failing_; }
    void SetDelay(int milliseconds) { timer_.setInterval(milliseconds); }

    // Copy to Clipboard: records the copied version and marks the current student copied.
    // Returns "" or a message.
    QString MarkCopied(const QString& text);
    // Before the report box is cleared to step on (Copy with the class list shown): the box no
    // longer holds the current student's report, so nothing more is saved to them until the
    // next Load.
    void LeaveStudent();

    // The comment bank used with the class.
    QString BankPath() const;
    QString SetBankPath(const QString& path);

    // Every student with their report's status, counts and last change, in line order.
    std::vector<MemberSummary> Overview() const;
    // Every student with their report, for export.
    std::vector<MemberReport> Reports() const;
    // Every other student's newest copied report, for the report in the box to be compared
    // with: the current student's own are left out, or with no current student those of the
    // student named so. None when the class cannot be read: the check asks nothing then, and
    // the copy's own save says what is wrong.
    std::vector<MemberReport> CopiedByOthers(const QString& studentName) const;
    ClassProgress Progress() const;
    // For the status bar: "Year 7: 18 of 28 copied", with " (read-only)" when so.
    QString StatusText() const;

    // Recent classes, newest first, at most eight.
    QStringList RecentClasses() const;
    // The class open when the last run ended (closed, killed or crashed); "" for none.
    QString ClassToReopen() const;
    // The class to reopen could not be opened: the next start opens none.
    void ForgetReopen() { SetReopen(QString()); }

  signals:
    // The class was opened, created, closed, or its students, reports or progress changed.
    void classChanged();
    // A save failed: the message names the file and the reason. Told once until a save
    // succeeds again.
    void saveFailed(const QString& message);
    // Saving works again after a failure.
    void saveRecovered();

  private:
    // Which of the class's students (by their place in members_) the new list leaves out while
    // their report has been started; stored: the students as the list is matched against.
    std::vector<std::size_t> LeavingWithReports(const std::vector<StoredStudent>& stored,
                                                const std::vector<ClassStudent>& students) const;
    QString Adopt(std::unique_ptr<ClassFile> file, std::vector<ClassMember>* students = nullptr);
    // A new class file at path, filled with its students; none, and why in message, when
    // either fails.
    static std::unique_ptr<ClassFile> Create(const QString& path,
                                             const std::function<void(ClassFile&)>& fill,
                                             QString& message);
    // The class list panel holds the class's lines: line i is student i.
    void MapLinesToClass();
    bool WritePending();
    void Recovered();
    void StartTimer();
    QString WriteStudents(const QStringList& lines);
    void RememberRecent(const QString& path);
    void SetReopen(const QString& path);
    QString Failure(const QString& doing, const std::exception& e) const;
    void FailedSave(const QString& message);

    Preferences& preferences_;
    std::unique_ptr<ClassFile> file_;
    std::vector<ClassMember> members_;
    ClassProperties properties_;
    std::vector<int> studentOfLine_; // class list panel line -> index into members_, or -1
    int currentLine_ = -1;
    int currentPosition_ = 0; // the current student's place in the class
    StudentId current_ = 0;
    bool currentLineDirty_ = false;
    std::function<QString()> reportText_;
    std::function<QStringList()> classList_;
    bool reportDirty_ = false;
    bool classListDirty_ = false;
    QTimer timer_;
    bool failing_ = false;
    bool loadFailed_ = false;
};

} // namespace quillon

/*
 * Keeps one class file open and the window's class list and report box in step with it. Edits only
 * set a mark and start a timer; WritePending() later fetches the texts through the reportText_ and
 * classList_ callbacks and writes them. Because a text is fetched at that moment, whatever changes
 * the current student has to save first, while the box still holds that student's report. members_
 * mirrors the file's students, studentOfLine_ leads from a panel line to a member, and current_ is
 * the id of the student in the box, 0 for none. A run of failed saves is announced once, and its
 * end once.
 */
#include "workbook/class_session.h"

#include "classlist/class_line.h"
#include "common/io_error.h"
#include "common/preferences.h"
#include "common/text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <unordered_map>

namespace quillon {

namespace {

constexpr int kDelayMs = 1000;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString Reason(const std::exception& e) {
    if (const auto* io = dynamic_cast<const IoError*>(&e))
        return QString::fromStdString(io->Description());
    return QString::fromUtf8(e.what());
}

// When ofLine is given it gets one entry for each line: the student's index in the result, or -1
// for a line without one. If the second of three lines has no student, it becomes 0, -1, 1 while
// the result holds two students.
std::vector<ClassStudent> StudentsOfLines(const QStringList& lines, std::vector<int>* ofLine) {
    std::vector<ClassStudent> students;
    if (ofLine)
        ofLine->clear();
    for (const QString& line : lines) {
        const auto student = StudentOfLine(line);
        // Taken before the student is added, so the size is the index they are about to get.
        if (ofLine)
            ofLine->push_back(student ? static_cast<int>(students.size()) : -1);
        if (student)
            students.push_back(*student);
    }
    return students;
}

} // namespace

QString ProgressText(const ClassProgress& progress) {
    return QStringLiteral("%1 of %2 copied").arg(progress.copied).arg(progress.total);
}

// The name comes from ReadClassLine(), the gender from whatever follows the first comma: "Ann Lee,
// F" hands "F" to ParseGenderLetter(). Without a comma, or with a letter that cannot be read, the
// gender is Blank and the student still counts.
std::optional<ClassStudent> StudentOfLine(const QString& line) {
    // Must outlive trimmed, which is only a view into it.
    const std::string bytes = line.toStdString();
    const auto read = ReadClassLine(bytes);
    if (!read)
        return std::nullopt;
    ClassStudent student{read->name, GenderLetter::Blank};
    const std::string_view trimmed = Trim(bytes);
    const std::size_t comma = trimmed.find(',');
    if (comma != std::string_view::npos)
        student.gender =
            ParseGenderLetter(Trim(trimmed.substr(comma + 1))).value_or(GenderLetter::Blank);
    return student;
}

ClassSession::ClassSession(Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &ClassSession::WritePending);
}

ClassSession::~ClassSession() {
    // The class stays the one to reopen: ending the program is not closing the class.
    SaveNow();
}

QString ClassSession::Path() const {
    return file_ ? QString::fromStdString(file_->Path()) : QString();
}

// The name as the class list shows it. The lines written by ClassListLines() and the comparisons
// in WriteStudents() and ReportsLeaving() must all use it, or unchanged students would look
// renamed.
std::string ClassSession::ReportName(const ClassMember& member) const {
    return NameUsedInReports(member.name, member.record, properties_.nameInReports);
}

// The class's own name wins. Otherwise the file name serves, losing only the class suffix:
// "7B.2026.qclass" gives "7B.2026", while a file with another suffix is shown whole.
QString ClassSession::ClassName() const {
    if (!file_)
        return QString();
    if (!properties_.className.empty())
        return QString::fromStdString(properties_.className);
    const QFileInfo info(Path());
    return info.suffix().compare(QLatin1String("qclass"), Qt::CaseInsensitive) == 0
               ? info.completeBaseName()
               : info.fileName();
}

bool ClassSession::ReadOnly() const {
    return file_ && file_->ReadOnly();
}

// Empty when no class is open or when it can be written. Open() and Adopt() return this after a
// success, so a message from them does not by itself mean that the class failed to open.
QString ClassSession::ReadOnlyMessage() const {
    if (!ReadOnly())
        return QString();
    return QStringLiteral("The class file \"%1\" is open read-only: %2. Changes to it will not be "
                          "saved.")
        .arg(Shown(Path()), QString::fromStdString(file_->ReadOnlyReason()));
}

// An IoError may name a different path from the class file, and then that one is shown. The three
// texts go in with a single arg() call, so a "%1" within a path stays as it is.
QString ClassSession::Failure(const QString& doing, const std::exception& e) const {
    const auto* io = dynamic_cast<const IoError*>(&e);
    const QString path = io && !io->Path().empty() ? QString::fromStdString(io->Path()) : Path();
    return QStringLiteral("Cannot %1 the class file \"%2\": %3.")
        .arg(doing, Shown(path), Reason(e));
}

// Makes and fills a file without touching the class now open. An exception from either step gives
// null and sets message.
std::unique_ptr<ClassFile> ClassSession::Create(const QString& path,
                                                const std::function<void(ClassFile&)>& fill,
                                                QString& message) {
    try {
        std::unique_ptr<ClassFile> file = ClassFile::Create(path.toStdString());
        fill(*file);
        return file;
    } catch (const std::exception& e) {
        // Failure() would not do here: its fallback is Path(), which is the class open now and not
        // the one being made.
        const auto* io = dynamic_cast<const IoError*>(&e);
        message = QStringLiteral("Cannot create the class file \"%1\": %2.")
                      .arg(Shown(io && !io->Path().empty() ? QString::fromStdString(io->Path())
                                                           : path),
                           Reason(e));
        return nullptr;
    }
}

// The new file is made before Close(), so a failure leaves the present class open as it was.
QString ClassSession::New(const QString& path, const QStringList& classListLines) {
    QString failure;
    std::unique_ptr<ClassFile> file = Create(
        path,
        [&](ClassFile& f) { f.SetListedStudents(StudentsOfLines(classListLines, nullptr)); },
        failure);
    if (!file)
        return failure;
    Close();
    // Adopt() maps one line to each student, and drops file_ if the new file cannot be read; hence
    // the check before the lines are mapped again.
    const QString message = Adopt(std::move(file));
    // The panel keeps its lines, blank ones included.
    if (file_)
        StudentsOfLines(classListLines, &studentOfLine_);
    return message;
}

// No panel lines are given here, so the mapping of one line to each student made by Adopt()
// stands.
QString ClassSession::NewOfStudents(const QString& path,
                                    const std::vector<ClassStudent>& students) {
    QString failure;
    std::unique_ptr<ClassFile> file =
        Create(path, [&](ClassFile& f) { f.SetStudents(students); }, failure);
    if (!file)
        return failure;
    Close();
    return Adopt(std::move(file));
}

QString ClassSession::Open(const QString& path) {
    // Opened again beside itself, the class would meet its own lock.
    if (file_ && QFileInfo(path) == QFileInfo(Path()))
        return ReadOnlyMessage();
    // Opened before the present class is closed, so a file that cannot be opened costs nothing.
    // The students read on the way are handed to Adopt(), which then need not read them again.
    std::unique_ptr<ClassFile> file;
    std::vector<ClassMember> students;
    try {
        file = ClassFile::Open(path.toStdString(), false, &students);
    } catch (const std::exception& e) {
        const auto* io = dynamic_cast<const IoError*>(&e);
        return QStringLiteral("Cannot open the class file \"%1\": %2.")
            .arg(Shown(io && !io->Path().empty() ? QString::fromStdString(io->Path()) : path),
                 Reason(e));
    }
    Close();
    return Adopt(std::move(file), &students);
}

// Expects Close() to have cleared the state of the class before. With students given it moves them
// out of the caller's vector, otherwise it reads them from the file. If reading fails, the session
// is left with no class open.
QString ClassSession::Adopt(std::unique_ptr<ClassFile> file, std::vector<ClassMember>* students) {
    file_ = std::move(file);
    // A failure announced for the file before says nothing about this one.
    failing_ = false;
    try {
        if (students)
            members_ = std::move(*students);
        else
            members_ = file_->Students();
        properties_ = file_->Properties();
        MapLinesToClass();
    } catch (const std::exception& e) {
        // Made before file_ is reset, since Path() is empty without it.
        const QString message =
            QStringLiteral("Cannot open the class file \"%1\": %2.").arg(Shown(Path()), Reason(e));
        file_.reset();
        members_.clear();
        studentOfLine_.clear();
        emit classChanged();
        return message;
    }
    // Absolute, so that the class can be found again from another working directory and is listed
    // once among the recent ones.
    const QString path = QFileInfo(Path()).absoluteFilePath();
    RememberRecent(path);
    SetReopen(path);
    emit classChanged();
    return ReadOnlyMessage();
}

// Line i becomes student i. This holds only while the panel shows exactly what ClassListLines()
// gives, with no blank lines between.
void ClassSession::MapLinesToClass() {
    studentOfLine_.resize(members_.size());
    for (std::size_t i = 0; i < members_.size(); ++i)
        studentOfLine_[i] = static_cast<int>(i);
}

void ClassSession::Close() {
    if (!file_)
        return;
    // Has to come first: writing needs file_, current_ and the marks that are cleared below.
    SaveNow();
    file_.reset();
    members_.clear();
    properties_ = ClassProperties();
    studentOfLine_.clear();
    currentLine_ = -1;
    current_ = 0;
    // A mark left set would make the next class take a write meant for this one.
    currentLineDirty_ = reportDirty_ = classListDirty_ = false;
    SetReopen(QString());
    emit classChanged();
}

QStringList ClassSession::ClassListLines() const {
    QStringList lines;
    for (const ClassMember& m : members_)
        lines << QString::fromStdString(ClassListLine({ReportName(m), m.gender}));
    return lines;
}

// The lines handed over replace any still waiting, so the mark is dropped before anything else.
// With no class, or a read-only one, nothing is written and the result is empty, as for a success.
QString ClassSession::SetStudents(const QStringList& classListLines) {
    classListDirty_ = false;
    if (!file_ || file_->ReadOnly())
        return QString();
    return WriteStudents(classListLines);
}

// Writes only when a name, a gender or the number of students differs. A blank line put between
// two students changes just the mapping: the file is left alone and classChanged is not sent.
QString ClassSession::WriteStudents(const QStringList& lines) {
    std::vector<int> ofLine;
    const std::vector<ClassStudent> students = StudentsOfLines(lines, &ofLine);
    bool same = students.size() == members_.size();
    for (std::size_t i = 0; same && i < students.size(); ++i)
        same =
            students[i].name == ReportName(members_[i]) && students[i].gender == members_[i].gender;
    if (!same) {
        try {
            file_->SetListedStudents(students);
            // Read back, not built from the lines, because a line has only a name and a gender
            // while a member also has an id, a position and a record.
            members_ = file_->Students();
        } catch (const std::exception& e) {
            return Failure(QStringLiteral("save to"), e);
        }
    }
    // Replaced only after the write has succeeded; until then the old mapping is the one that fits
    // members_.
    studentOfLine_ = std::move(ofLine);
    if (!same)
        emit classChanged();
    return QString();
}

// Only marks the change. The lines are fetched when the timer runs out or something else saves, so
// several edits in a row end in one write.
void ClassSession::NoteClassListChanged() {
    if (!file_ || file_->ReadOnly())
        return;
    classListDirty_ = true;
    StartTimer();
}

// Matches by the name the panel shows and passes the full name along as well; a line has no ID to
// offer. The names returned are the full ones.
QStringList ClassSession::ReportsLeaving(const QStringList& classListLines) const {
    if (!file_ || file_->ReadOnly())
        return {};
    std::vector<StoredStudent> stored;
    stored.reserve(members_.size());
    for (const ClassMember& m : members_)
        stored.push_back({ReportName(m), m.position, std::string(), m.name});
    QStringList names;
    for (const std::size_t i : LeavingWithReports(stored, StudentsOfLines(classListLines, nullptr)))
        names << QString::fromStdString(members_[i].name);
    return names;
}

// Gives the indexes of members whom the new list no longer has and whose report is started. stored
// must run parallel to members_, since the same index is used for both.
std::vector<std::size_t>
ClassSession::LeavingWithReports(const std::vector<StoredStudent>& stored,
                                 const std::vector<ClassStudent>& students) const {
    // Each match is an index into stored. With three members and the matches 2, new, 0, the marks
    // are true, false, true, and only member 1 can be leaving.
    std::vector<bool> kept(members_.size(), false);
    for (const std::size_t s : MatchStudents(stored, students))
        if (s != kNewStudent)
            kept[s] = true;
    if (std::find(kept.begin(), kept.end(), false) == kept.end())
        return {};
    // Only a change that takes students out reads their reports' state.
    std::unordered_map<StudentId, ReportStatus> status;
    try {
        for (const MemberSummary& m : file_->Overview())
            status.emplace(m.student.id, m.report.status);
    } catch (const std::exception&) {
        // Unread, every student leaving counts as one with a report.
    }
    std::vector<std::size_t> leaving;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (kept[i])
            continue;
        const auto it = status.find(members_[i].id);
        if (it == status.end() || it->second != ReportStatus::NotStarted)
            leaving.push_back(i);
    }
    return leaving;
}

QString ClassSession::SetImportedStudents(const std::vector<ClassStudent>& students) {
    if (!file_ || file_->ReadOnly())
        return QString();
    // The report in the box belongs to the student as they were.
    if (!SaveNow())
        return QStringLiteral("The class file \"%1\" could not be saved, so the class list was "
                              "not imported into it.")
            .arg(Shown(Path()));
    // A panel edit still marked would write the old lines over the imported class.
    classListDirty_ = false;
    try {
        file_->SetStudents(students);
        members_ = file_->Students();
    } catch (const std::exception& e) {
        return Failure(QStringLiteral("save to"), e);
    }
    // The panel has to be filled from ClassListLines() again for these line numbers to be right.
    MapLinesToClass();
    // The current student keeps their place in the class wherever their line went.
    currentLine_ = -1;
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].id == current_)
            currentLine_ = currentPosition_ = static_cast<int>(i);
    // The student is no longer in the class, so there must be no id left for a later draft to be
    // written to.
    if (currentLine_ < 0)
        current_ = 0;
    emit classChanged();
    return QString();
}

// Unlike ReportsLeaving(), this matches by the full name and the school ID, which an import can
// supply.
std::vector<ClassMember>
ClassSession::ImportLeaving(const std::vector<ClassStudent>& students) const {
    if (!file_ || file_->ReadOnly())
        return {};
    std::vector<StoredStudent> stored;
    stored.reserve(members_.size());
    for (const ClassMember& m : members_)
        stored.push_back({m.name, m.position, m.record.schoolId, std::string()});
    std::vector<ClassMember> leaving;
    for (const std::size_t i : LeavingWithReports(stored, students))
        leaving.push_back(members_[i]);
    return leaving;
}

// Must be called before the new student's text is put in the box, because it first saves what the
// box holds for the old one. Nothing is returned for a line without a student as well as for a
// failed read; loadFailed_ is set only for the latter.
std::optional<ClassSession::Loaded> ClassSession::Load(int line) {
    loadFailed_ = false;
    if (!file_)
        return std::nullopt;
    // Comes before current_ is cleared, as WritePending() writes to the student that current_
    // names.
    const bool saved = SaveNow();
    current_ = 0;
    currentLine_ = -1;
    // A line without a student is mapped to -1. The last test guards against a mapping that
    // reaches past the members.
    if (line < 0 || line >= static_cast<int>(studentOfLine_.size()) || studentOfLine_[line] < 0 ||
        studentOfLine_[line] >= static_cast<int>(members_.size()))
        return std::nullopt;
    const ClassMember& member = members_[static_cast<std::size_t>(studentOfLine_[line])];
    Loaded loaded{QString::fromStdString(ReportName(member)), member.gender, QString(),
                  ReportStatus::NotStarted};
    try {
        const SavedReport report = file_->Report(member.id);
        loaded.text = QString::fromStdString(report.text);
        loaded.status = report.status;
    } catch (const std::exception& e) {
        // A failed read is announced through the same signal as a failed save and sets the same
        // failing state.
        FailedSave(Failure(QStringLiteral("read"), e));
        loadFailed_ = true;
        return std::nullopt;
    }
    // The file answers again; a report left unsaved before would have kept the student.
    if (saved)
        Recovered();
    // Set only once the report has been read. Were it set earlier, a failed read would leave a
    // student whose stored report the next save could replace with the wrong text.
    current_ = member.id;
    currentLine_ = line;
    currentPosition_ = studentOfLine_[line];
    if (!file_->ReadOnly()) {
        // Remembered with the next save, off the click's path.
        currentLineDirty_ = true;
        StartTimer();
    }
    return loaded;
}

// The pointer leads into members_ and is good only until that vector is filled again.
const ClassMember* ClassSession::CurrentMember() const {
    if (current_ == 0)
        return nullptr;
    for (const ClassMember& m : members_)
        if (m.id == current_)
            return &m;
    return nullptr;
}

int ClassSession::RememberedLine() const {
    if (!file_)
        return 0;
    try {
        return file_->Current();
    } catch (const std::exception&) {
        return 0;
    }
}

// Without a current student the text in the box belongs to nobody, so it is not marked for saving.
void ClassSession::NoteReportChanged() {
    if (!file_ || file_->ReadOnly() || current_ == 0)
        return;
    reportDirty_ = true;
    StartTimer();
}

void ClassSession::StartTimer() {
    // Not restarted by each change: a teacher who types on without a pause still has every
    // second saved.
    if (!timer_.isActive())
        timer_.start();
}

// Writes at once what the timer was waiting for, and stops it so that the same changes do not set
// it off again. True also when there was nothing to write.
bool ClassSession::SaveNow() {
    timer_.stop();
    return WritePending();
}

// Writes the report first, then the current position, then the class list. An error in one of the
// first two holds back the class list, which keeps its mark for the next save.
bool ClassSession::WritePending() {
    // Nothing can be written, so the marks are dropped and true is returned; Load() and the other
    // callers then go on as after a save.
    if (!file_ || file_->ReadOnly()) {
        reportDirty_ = classListDirty_ = currentLineDirty_ = false;
        return true;
    }
    // After a failure every save writes the report again, so a save that succeeds says the
    // report is in the file.
    if (failing_ && current_ != 0)
        reportDirty_ = true;
    bool changed = false;
    bool wrote = false;
    QString failure;
    try {
        // Left marked until written, so that a failed save is tried again with the next.
        if (reportDirty_ && current_ != 0 && reportText_) {
            // SaveDraft() tells whether the file's report changed, and only then is classChanged
            // sent at the end.
            changed = file_->SaveDraft(current_, reportText_().toStdString());
            wrote = true;
        }
        reportDirty_ = false;
        if (currentLineDirty_) {
            currentLineDirty_ = false;
            file_->SetCurrent(currentPosition_);
            wrote = true;
        }
    } catch (const std::exception& e) {
        failure = Failure(QStringLiteral("save to"), e);
    }
    // Comes after the report, so that a list which drops the current student is written once their
    // text is in the file. WriteStudents() sends its own classChanged.
    if (failure.isEmpty() && classListDirty_ && classList_) {
        classListDirty_ = false;
        failure = WriteStudents(classList_());
        wrote = true;
    }
    if (!failure.isEmpty()) {
        FailedSave(failure);
        return false;
    }
    // Nothing written proves nothing: a failure stays until something is.
    if (wrote)
        Recovered();
    if (changed)
        emit classChanged();
    return true;
}

// With FailedSave() this makes signals only when the state turns: three failed saves and then a
// good one give one saveFailed and one saveRecovered.
void ClassSession::Recovered() {
    if (!failing_)
        return;
    failing_ = false;
    emit saveRecovered();
}

void ClassSession::FailedSave(const QString& message) {
    if (failing_)
        return;
    failing_ = true;
    emit saveFailed(message);
}

QString ClassSession::MarkCopied(const QString& text) {
    if (!file_ || file_->ReadOnly() || current_ == 0)
        return QString();
    try {
        file_->MarkCopied(current_, text.toStdString());
        // The text has just gone to the file with the mark, so the waiting draft needs no write of
        // its own.
        reportDirty_ = false;
    } catch (const std::exception& e) {
        const QString failure = Failure(QStringLiteral("save to"), e);
        FailedSave(failure);
        return failure;
    }
    emit classChanged();
    return QString();
}

// Saving comes first, since a report without a current student is not written.
void ClassSession::LeaveStudent() {
    SaveNow();
    current_ = 0;
    currentLine_ = -1;
}

QString ClassSession::SetProperties(const ClassProperties& properties) {
    if (!file_ || file_->ReadOnly() || properties == properties_)
        return QString();
    // Only this property alters the lines of the class list; the others leave the mapping and the
    // current line alone.
    const bool renamed = properties.nameInReports != properties_.nameInReports;
    // What is waiting is the current student's, under the name they had.
    if (renamed && !SaveNow())
        return QStringLiteral("The class file \"%1\" could not be saved, so its properties "
                              "were not changed.")
            .arg(Shown(Path()));
    try {
        file_->SetProperties(properties);
        properties_ = file_->Properties();
    } catch (const std::exception& e) {
        return Failure(QStringLiteral("save to"), e);
    }
    if (renamed) {
        // The window fills the class list with ClassListLines() again.
        MapLinesToClass();
        // Until the panel is filled again it shows the names in their old form, and writing those
        // lines would look like a change of students.
        classListDirty_ = false;
        const ClassMember* current = CurrentMember();
        // members_ is one block of memory, so the distance from its start is the index: the fourth
        // member gives 3. After MapLinesToClass() that is the line too.
        currentLine_ = current ? static_cast<int>(current - members_.data()) : -1;
    }
    emit classChanged();
    return QString();
}

QString ClassSession::BankPath() const {
    if (!file_)
        return QString();
    try {
        return QString::fromStdString(file_->BankPath());
    } catch (const std::exception&) {
        return QString();
    }
}

QString ClassSession::SetBankPath(const QString& path) {
    if (!file_ || file_->ReadOnly())
        return QString();
    try {
        file_->SetBankPath(path.toStdString());
    } catch (const std::exception& e) {
        return Failure(QStringLiteral("save to"), e);
    }
    return QString();
}

// Nothing is caught here, nor in Reports() and Progress(): an exception from the file reaches the
// caller, unlike in BankPath().
std::vector<MemberSummary> ClassSession::Overview() const {
    return file_ ? file_->Overview() : std::vector<MemberSummary>();
}

std::vector<MemberReport> ClassSession::Reports() const {
    return file_ ? file_->Reports() : std::vector<MemberReport>();
}

// A file that cannot be read gives an empty list, the same as a class with no copied reports.
std::vector<MemberReport> ClassSession::CopiedByOthers(const QString& studentName) const {
    if (!file_)
        return {};
    std::vector<MemberReport> rows;
    try {
        rows = file_->CopiedReports();
    } catch (const std::exception&) {
        return {};
    }
    const std::string name = studentName.trimmed().toStdString();
    const StudentId current = current_;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const MemberReport& r) {
                                  // The id decides while a student is loaded, so another student
                                  // of the same name stays in. Without one, everyone whose full
                                  // name equals the trimmed studentName is left out.
                                  return current != 0 ? r.student.id == current
                                                      : r.student.name == name;
                              }),
               rows.end());
    return rows;
}

ClassProgress ClassSession::Progress() const {
    return file_ ? file_->Progress() : ClassProgress();
}

// For example "7B: 18 of 28 copied (read-only)".
QString ClassSession::StatusText() const {
    if (!file_)
        return QString();
    QString text = ClassName() + QStringLiteral(": ") + ProgressText(Progress());
    if (ReadOnly())
        text += QStringLiteral(" (read-only)");
    return text;
}

QStringList ClassSession::RecentClasses() const {
    return preferences_.Get(keys::kRecentClasses);
}

QString ClassSession::ClassToReopen() const {
    return preferences_.Get(keys::kOpenClass);
}

void ClassSession::RememberRecent(const QString& path) {
    QStringList recent = RecentClasses();
    // Taken out before it is put in front, so a class is listed once: opening B when the list is
    // A, B, C gives B, A, C. The loop below then drops the oldest beyond the limit.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentLimit)
        recent.removeLast();
    preferences_.Set(keys::kRecentClasses, recent);
    preferences_.Flush();
}

// An empty path removes the setting, so that no class is reopened; Close() uses it in this way.
void ClassSession::SetReopen(const QString& path) {
    if (path.isEmpty())
        preferences_.Remove(keys::kOpenClass);
    else
        preferences_.Set(keys::kOpenClass, path);
    preferences_.Flush();
}

} // namespace quillon

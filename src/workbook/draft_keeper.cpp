#include "workbook/draft_keeper.h"

#include "common/data_folder.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "workbook/draft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace quillon {

namespace {

constexpr int kDelayMs = 1000;
// Where versions that kept one draft for every window kept it.
const char* const kSingleDraft = "draft";

bool HoldsText(const QString& text) {
    for (const QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

QString ErrorText(const IoError& e) {
    return QStringLiteral("The unfinished report could not be saved to %1: %2.")
        .arg(QDir::toNativeSeparators(QString::fromStdString(e.Path())),
             QString::fromStdString(e.Description()));
}

QString LockOf(const QString& draftPath) {
    return draftPath.chopped(4) + QStringLiteral(".lock");
}

// Nothing for a draft that is missing, cannot be read, or holds no text (a name alone is no
// report to restore).
std::optional<UnfinishedReport> ReadReport(const QString& path) {
    try {
        if (const auto draft = ReadDraft(path.toStdString())) {
            UnfinishedReport report{QString::fromStdString(draft->name), draft->gender,
                                    QString::fromStdString(draft->text)};
            if (HoldsText(report.text))
                return report;
        }
    } catch (const IoError&) {
        // A draft that cannot be read cannot be offered.
    }
    return std::nullopt;
}

void Remove(const QString& path) {
    try {
        DiscardDraft(path.toStdString());
    } catch (const IoError&) {
        // Left as it is: offered again by no one, replaced by no one, and harmless.
    }
}

} // namespace

QString DraftKeeper::DefaultFolder() {
    return UserDataFolder();
}

QString DraftKeeper::DraftPath(const QString& folder, const QString& id) {
    return QDir(folder).filePath(QStringLiteral("draft-%1.txt").arg(id));
}

QStringList DraftKeeper::Drafts(const QString& folder) {
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name :
         dir.entryList({QStringLiteral("draft-*.txt")}, QDir::Files | QDir::Hidden, QDir::Time))
        paths << dir.filePath(name);
    return paths;
}

DraftKeeper::DraftKeeper(QString folder, Source source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &DraftKeeper::Write);
    try {
        MakeFolders(folder.toStdString());
    } catch (const IoError&) {
        // Without the folder there is no lock either; the first write says why.
    }
    if (!TakeOverEnded(folder))
        TakeNew(folder);
    // Killed windows leave their locks' files behind.
    RemoveLeftLocks(folder);
}

DraftKeeper::~DraftKeeper() = default;

bool DraftKeeper::TakeOverEnded(const QString& folder) {
    for (const QString& draft : Drafts(folder)) {
        FileLock lock;
        // Held by the window that runs with it, or by another one starting that took it over.
        if (lock.Acquire(LockOf(draft).toStdString()) != FileLock::Outcome::Held)
            continue;
        pending_ = ReadReport(draft);
        if (pending_) {
            path_ = draft;
            lock_ = std::move(lock);
            return true;
        }
        // Nothing to offer, and no window's: gone, so that no start looks at it again.
        Remove(draft);
    }
    return false;
}

void DraftKeeper::TakeNew(const QString& folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        path_ = DraftPath(folder, QString::number(QRandomGenerator::system()->generate64(), 16));
        if (QFileInfo::exists(path_))
            continue;
        FileLock lock;
        const FileLock::Outcome outcome = lock.Acquire(LockOf(path_).toStdString());
        if (outcome == FileLock::Outcome::Held)
            lock_ = std::move(lock);
        // A lock that cannot be made (no folder, no right to write) is done without: the
        // draft cannot be written there either, and says so.
        if (outcome != FileLock::Outcome::InUse)
            break;
    }
    // Moved, never copied, so that of two windows starting at once only one offers it.
    namespace fs = std::filesystem;
    const fs::path single =
        fs::u8path(QDir(folder).filePath(QLatin1String(kSingleDraft)).toStdString());
    std::error_code ec;
    if (!fs::is_regular_file(single, ec))
        return;
    fs::rename(single, fs::u8path(path_.toStdString()), ec);
    if (ec)
        return;
    pending_ = ReadReport(path_);
    if (!pending_)
        Remove(path_);
}

void DraftKeeper::RemoveLeftLocks(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("draft-*.lock")}, QDir::Files)) {
        const QString lockPath = dir.filePath(name);
        if (QFileInfo::exists(lockPath.chopped(5) + QStringLiteral(".txt")))
            continue;
        // A running window's stays held. Letting go removes the file where a locked file may
        // be removed; elsewhere it goes once let go.
        FileLock lock;
        if (lock.Acquire(lockPath.toStdString()) != FileLock::Outcome::Held)
            continue;
        lock.Release();
        QFile::remove(lockPath);
    }
}

QString DraftKeeper::RestoreQuestion(const UnfinishedReport& report) {
    const QString name = report.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Restore the unfinished report?")
                          : QStringLiteral("Restore the unfinished report for %1?").arg(name);
}

void DraftKeeper::Restored() {
    pending_.reset();
}

void DraftKeeper::Declined() {
    pending_.reset();
    MarkFinished();
}

void DraftKeeper::NoteChanged() {
    finished_ = false;
    // Not restarted by each change: a teacher who types on without a pause still has every
    // second saved.
    if (!timer_.isActive())
        timer_.start();
}

void DraftKeeper::SaveNow() {
    timer_.stop();
    // A copied report left in the box is no unfinished one.
    if (!finished_)
        Write();
}

void DraftKeeper::MarkFinished() {
    timer_.stop();
    finished_ = true;
    try {
        DiscardDraft(path_.toStdString());
        Recovered();
    } catch (const IoError& e) {
        Fail(ErrorText(e));
    }
}

void DraftKeeper::Write() {
    // Until the teacher has answered, the draft on the disk is the one being offered: a run
    // that ends before the answer must offer it again.
    if (pending_)
        return;
    const QString text = source_.text ? source_.text() : QString();
    try {
        if (!HoldsText(text)) {
            // Nothing to offer back; an older draft must not be offered instead.
            DiscardDraft(path_.toStdString());
        } else {
            DraftRecord draft;
            draft.text = text.toStdString();
            draft.name = source_.name ? source_.name().toStdString() : std::string();
            draft.gender = source_.gender ? source_.gender() : GenderLetter::Blank;
            WriteDraft(path_.toStdString(), draft);
        }
        Recovered();
    } catch (const IoError& e) {
        Fail(ErrorText(e));
        return;
    }
    emit written();
}

void DraftKeeper::Recovered() {
    if (!failing_)
        return;
    failing_ = false;
    emit saveRecovered();
}

void DraftKeeper::Fail(const QString& message) {
    if (failing_)
        return;
    failing_ = true;
    emit saveFailed(message);
}

} // namespace quillon

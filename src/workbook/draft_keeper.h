// Keeps the report in progress in the user's data folder while the teacher works, so that a
// run that ends before the report is copied or cleared (closed, killed, crashed) can offer it
// back at the next start. Each window keeps a draft of its own, locked for as long as the
// window runs: another window started meanwhile neither offers nor touches it.
#pragma once

#include "workbook/file_lock.h"
#include "workbook/student.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace quillon {

// The report in progress as the window holds it.
struct UnfinishedReport {
    QString name;
    GenderLetter gender = GenderLetter::Blank;
    QString text;

    bool operator==(const UnfinishedReport& o) const {
        return name == o.name && gender == o.gender && text == o.text;
    }
};

class DraftKeeper : public QObject {
    Q_OBJECT
  public:
    // Where the window reads the report in progress from; called only when a draft is written.
    struct Source {
        std::function<QString()> text;
        std::function<QString()> name;
        std::function<GenderLetter()> gender;
    };

    // The user's data folder.
    static QString DefaultFolder();
    // A window's draft in the folder: "draft-<id>.txt", locked by "draft-<id>.lock" while the
    // window runs.
    static QString DraftPath(const QString& folder, const QString& id);
    // Every window's draft in the folder, running or ended, the newest first.
    static QStringList Drafts(const QString& folder);

    // Takes a draft of its own in the folder, and reads the one to offer before anything can
    // overwrite it (see Pending()): the newest draft of a window that ended, taken over as this
    // window's own; else the single "draft" file of earlier versions, taken over likewise.
    DraftKeeper(QString folder, Source source, QObject* parent = nullptr);
    // Lets go of the draft: a report left unfinished is offered by the next window to start.
    ~DraftKeeper() override;

    // The report a previous run left unfinished; nothing when there is none, or when it holds
    // no text (a name alone is no report to restore). Nothing is written until it is answered.
    const std::optional<UnfinishedReport>& Pending() const { return pending_; }
    // "Restore the unfinished report for Harry Jones?", or without the name when it has none.
    static QString RestoreQuestion(const UnfinishedReport& report);
    // The pending draft is answered: it is no longer offered (No discards it from the disk).
    void Restored();
    void Declined();

    // How long after a change the draft is written; about a second.
    void SetDelay(int milliseconds) { timer_.setInterval(milliseconds); }
    int Delay() const { return timer_.interval(); }
    // A change is waiting to be written.
    bool SavePending() const { return timer_.isActive(); }
    // This window's draft file.
    const QString& Path() const { return path_; }
    // The last write failed, and nothing has been written since.
    bool SaveFailing() const { return failing_; }

  public slots:
    // After every change of the report, name or gender: the draft is written at most the delay
    // later, however long the teacher goes on typing.
    void NoteChanged();
    // Writes the draft now: on every step through the class list, Clear, Copy and every exit.
    void SaveNow();
    // The report was copied or cleared: nothing is left to offer back until the next change.
    void MarkFinished();

  signals:
    // A draft was written (or, holding no text, removed).
    void written();
    // A draft could not be written or removed; told once until a write succeeds again.
    void saveFailed(const QString& message);
    // Writing works again after a failure.
    void saveRecovered();

  private:
    // The newest draft of a window that ended, now locked as this one's.
    bool TakeOverEnded(const QString& folder);
    // A draft of a new name, then the earlier versions' draft when one is left.
    void TakeNew(const QString& folder);
    static void RemoveLeftLocks(const QString& folder);
    void Write();
    void Fail(const QString& message);
    void Recovered();

    FileLock lock_;
    QString path_;
    Source source_;
    QTimer timer_;
    std::optional<UnfinishedReport> pending_;
    bool failing_ = false;
    bool finished_ = false;
};

} // namespace quillon

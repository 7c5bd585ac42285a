// Keeps the report in progress in the user's data folder while the teacher works, so that a
// run that ends before the report is copied or cleared (closed, killed, crashed) can offer it
// back at the next start.
#pragma once

#include "workbook/student.h"

#include <QObject>
#include <QString>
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

    // "draft" in the user's data folder.
    static QString DefaultPath();

    // Reads the draft a previous run left before anything can overwrite it: see Pending().
    DraftKeeper(QString path, Source source, QObject* parent = nullptr);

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
    void Write();
    void Fail(const QString& message);
    void Recovered();

    QString path_;
    Source source_;
    QTimer timer_;
    std::optional<UnfinishedReport> pending_;
    bool failing_ = false;
    bool finished_ = false;
};

} // namespace quillon

#include "workbook/draft_keeper.h"

#include "common/io_error.h"
#include "settings/quillon_ini.h"
#include "workbook/draft.h"

#include <QDir>

namespace quillon {

namespace {

constexpr int kDelayMs = 1000;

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

} // namespace

QString DraftKeeper::DefaultPath() {
    return QDir(UserDataFolder()).filePath(QStringLiteral("draft"));
}

DraftKeeper::DraftKeeper(QString path, Source source, QObject* parent)
    : QObject(parent), path_(std::move(path)), source_(std::move(source)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &DraftKeeper::Write);
    try {
        if (const auto draft = ReadDraft(path_.toStdString())) {
            UnfinishedReport report{QString::fromStdString(draft->name), draft->gender,
                                    QString::fromStdString(draft->text)};
            if (HoldsText(report.text))
                pending_ = std::move(report);
        }
    } catch (const IoError&) {
        // A draft that cannot be read cannot be offered; the next write replaces it.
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

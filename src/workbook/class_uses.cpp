/*
 * Keeps a count of how many saved reports of the open class use the comment lines of the bank. A
 * change in the class, the sections or the shortcut words starts a short timer; when it runs out,
 * RecountNow() reads the reports and hands copies to a pool of one thread. The result is posted
 * back and taken only if its generation number is still the latest. Uses() answers from that table
 * and counts a line missing from it on the spot.
 */
#include "workbook/class_uses.h"

#include "bank/section_area.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "workbook/class_session.h"

#include <QCoreApplication>
#include <QSet>

#include <exception>
#include <memory>

namespace quillon {

ClassUses::ClassUses(ClassSession& session, WindowPanels panels, QObject* parent)
    : QObject(parent), session_(&session), panels_(panels) {
    setObjectName(QStringLiteral("ClassUses"));
    // With one thread, counts started close together run one after the other; the generation
    // number then decides whose result is kept.
    pool_.setMaxThreadCount(1);
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &ClassUses::RecountNow);
    // A saved report, the class opened, closed or changed.
    connect(session_, &ClassSession::classChanged, this, &ClassUses::Later);
    connect(panels_.sections, &SectionArea::sectionsChanged, this, [this] {
        // Only a change of the sections drops the cached lines. The other signals keep them, so a
        // saved report does not collect the whole bank again.
        lines_.reset();
        Later();
    });
    connect(panels_.student, &StudentPanel::shortcutWordsChanged, this, &ClassUses::Later);
    panels_.sections->SetClassUses([this](const QString& line) { return UseText(line); });
}

ClassUses::~ClassUses() {
    LetGo();
}

// A second call, such as the destructor's after an earlier one, returns at once on the null
// session_. The function given to the sections captures this, so it is cleared here, and a running
// count is waited for before the object goes.
void ClassUses::LetGo() {
    if (!session_)
        return;
    timer_.stop();
    disconnect(session_, nullptr, this, nullptr);
    session_ = nullptr;
    panels_.sections->SetClassUses({});
    pool_.waitForDone();
}

void ClassUses::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        timer_.stop();
        // A count still running when counts are turned off comes back with an older number and is
        // dropped.
        ++generation_;
        open_ = false;
        students_.clear();
        counts_.clear();
        return;
    }
    Later();
}

void ClassUses::Later() {
    if (enabled_ && session_)
        timer_.start();
}

void ClassUses::RecountNow() {
    timer_.stop();
    const int generation = ++generation_;
    // Emptied before the new count arrives, so in the meantime Uses() works out the lines it is
    // asked for from students_.
    counts_.clear();
    students_.clear();
    open_ = enabled_ && session_ && session_->IsOpen();
    if (!open_) {
        emit counted();
        return;
    }
    const CommentReader reader = panels_.report->Reader();
    // Kept as members so that a line counted on the spot is read with the same words as the
    // background count.
    words_ = reader.words;
    they_ = reader.they;
    try {
        for (const MemberReport& member : session_->Reports())
            students_.push_back({session_->ReportName(member.student),
                                 ToGender(member.student.gender), member.report.text});
    } catch (const std::exception&) {
        // A class that cannot be read now says so where it is saved; the counts say nothing.
        open_ = false;
        students_.clear();
        emit counted();
        return;
    }

    // The count works on copies: the window goes on while it runs.
    const std::shared_ptr<const BankLines> lines = Lines();
    auto students = students_;
    const ShortcutTable words = words_;
    const TheyWords they = they_;
    pool_.start([this, generation, lines, students = std::move(students), words, they] {
        auto counts =
            std::make_shared<std::vector<int>>(CountClassUses(lines->bytes, students, words, they));
        // Queued to this object's thread, so counts_ is touched there alone and needs no lock.
        QMetaObject::invokeMethod(
            this,
            [this, generation, lines, counts] {
                // If count 4 is running when a save starts count 5, generation_ is 5 by the time
                // the result of 4 arrives, and it is dropped.
                if (generation != generation_)
                    return; // a newer count is under way
                for (qsizetype i = 0; i < lines->texts.size(); ++i)
                    counts_.insert(lines->texts[i], (*counts)[static_cast<std::size_t>(i)]);
                emit counted();
            },
            Qt::QueuedConnection);
    });
}

std::shared_ptr<const ClassUses::BankLines> ClassUses::Lines() {
    // A line changed without the sections saying so is still counted when asked for (Uses).
    if (lines_)
        return lines_;
    auto lines = std::make_shared<BankLines>();
    // Each text once, however many sections hold it.
    if (panels_.sections->CommentsShown()) {
        QSet<QString> seen;
        const int sections = static_cast<int>(panels_.sections->SectionTitles().size());
        for (int k = 0; k < sections; ++k)
            for (const QString& line : panels_.sections->SectionLines(k))
                if (!line.trimmed().isEmpty() && !seen.contains(line)) {
                    seen.insert(line);
                    lines->texts << line;
                }
    }
    // bytes[i] is the UTF-8 of texts[i]; RecountNow() relies on the equal order to give the counts
    // back to their lines.
    lines->bytes.reserve(static_cast<std::size_t>(lines->texts.size()));
    for (const QString& line : lines->texts)
        lines->bytes.push_back(line.toStdString());
    lines_ = lines;
    return lines_;
}

void ClassUses::WaitForCount() {
    if (timer_.isActive())
        RecountNow();
    pool_.waitForDone();
    // The result comes as a queued call, so once the pool is done it still has to be delivered
    // before counts_ holds it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

std::optional<int> ClassUses::Uses(const QString& line) const {
    if (!open_ || line.trimmed().isEmpty())
        return std::nullopt;
    const auto it = counts_.constFind(line);
    if (it != counts_.constEnd())
        return *it;
    return CountClassUses({line.toStdString()}, students_, words_, they_).front();
}

QString ClassUses::UseText(const QString& line) const {
    const std::optional<int> uses = Uses(line);
    if (!uses)
        return {};
    return tr("used in %1 of %2").arg(*uses).arg(Students());
}

} // namespace quillon

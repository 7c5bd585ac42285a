// class_uses: ClassUses, how many of the open class's saved reports use each comment line of the
// bank ("used in 14 of 28"), for the preview of the section views and the bank editor. Each
// report is read for its own student (name, gender) with the shortcut words in force. Counted
// away from the window's thread, a moment after a report is saved, the class or the bank changes.
#pragma once

#include "compose/comment_use.h"
#include "compose/window_panels.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class ClassSession;

class ClassUses : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDelayMs = 200;

    // The session outlives the counts, or they are told to let go of it first (LetGo).
    ClassUses(ClassSession& session, WindowPanels panels, QObject* parent);
    ~ClassUses() override;

    // Off, no count is made or shown.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // How many of the reports use the line, of how many students; nothing without a class. A
    // line not counted yet (one typed in the bank editor, or while a count runs) is counted on
    // the spot from the reports last read.
    std::optional<int> Uses(const QString& line) const;
    int Students() const { return static_cast<int>(students_.size()); }
    // "used in 14 of 28"; "" without a class.
    QString UseText(const QString& line) const;

    // Reads the saved reports now and counts them away from the window.
    void RecountNow();
    bool Pending() const { return timer_.isActive(); }
    // Waits until the count under way has come in (tests and benchmarks).
    void WaitForCount();
    // The window is going: nothing more is read from the session.
    void LetGo();

  signals:
    // A count came in.
    void counted();

  private:
    void Later();
    // The bank's lines, each text once, as the counts take them; made again only after the
    // sections change, not at every save of a report.
    struct BankLines {
        QStringList texts;
        std::vector<std::string> bytes;
    };
    std::shared_ptr<const BankLines> Lines();

    ClassSession* session_;
    WindowPanels panels_;
    QTimer timer_;
    bool enabled_ = true;
    bool open_ = false;
    // The reports last read, and what was counted of them.
    std::vector<UseStudent> students_;
    ShortcutTable words_;
    TheyWords they_;
    QHash<QString, int> counts_;
    std::shared_ptr<const BankLines> lines_;
    int generation_ = 0;
    QThreadPool pool_;
};

} // namespace quillon

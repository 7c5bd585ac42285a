// Tools > Check Comment Bank: the loaded bank's unknown words, each with its section and line,
// and the slips in its layout, as lines of plain text that can be copied into a note while the
// teacher mends the bank in a text editor. A bank of many megabytes takes a while: the check
// runs on another thread, its entries shown as they are found, with its progress and a Cancel,
// and the window stays free to use.
#pragma once

#include "common/types.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace quillon {

class SpellingService;
class Speller;
struct BankCheckEntry;

class BankCheckWindow : public QDialog {
    Q_OBJECT
  public:
    // Starts the check of the bank's bytes, with the service's dictionary when it can be used
    // (opened first when needed, off the window's thread), the layout alone otherwise, and the
    // summary says why. bankName is shown in the title.
    BankCheckWindow(const QByteArray& bankBytes, const QString& bankName, SpellingService& service,
                    const ShortcutTable& shortcutWords, QWidget* parent = nullptr);
    // Stops the check and waits for its thread, which stops within a moment.
    ~BankCheckWindow() override;

    // The entries found so far, in the bank's order.
    QStringList Entries() const { return entries_; }
    bool Checking() const { return checking_; }
    // Stops the check; the entries found so far stay, and the summary says it was stopped.
    void Cancel();
    // Closing the window cancels the check.
    void done(int result) override;

    // The selected entries (all of them) on the clipboard, one a line.
    void CopySelected();
    void CopyAll();

  signals:
    // The check ended, done or cancelled.
    void checkEnded();

  private:
    struct Job;
    void Start();
    void Take(std::vector<BankCheckEntry> found, std::size_t linesDone, std::size_t lines);
    void Finish(bool done);
    void ShowSummary();
    void StopThread();

    SpellingService& service_;
    std::shared_ptr<Job> job_;
    std::thread thread_;
    bool checking_ = true;
    bool cancelled_ = false;
    bool withWords_ = false;
    QStringList entries_;
    std::vector<int> lines_; // of the entries, in order
    int unknownWords_ = 0;
    std::size_t linesDone_ = 0;
    std::size_t linesTotal_ = 0;
    int rowHeight_ = 0;
    int rowMargin_ = 0;

    QLabel* Summary;            // counts, or why words were not looked up
    QProgressBar* Progress;     // lines checked, while the check runs
    QListWidget* EntryList;     // one entry a row, several can be selected
    QPushButton* CancelButton;  // "Cancel", while the check runs
    QPushButton* CopyAllButton; // "Copy All"
    QPushButton* CloseButton;   // "Close"
};

} // namespace quillon

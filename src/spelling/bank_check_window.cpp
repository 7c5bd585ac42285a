/*
 * Shows a comment bank's problems in a dialog while a second thread looks for them. The
 * constructor copies the input into a Job shared with that thread, then calls Start at once or
 * after the dictionary has opened. The thread posts its batches to Take and its end to Finish, so
 * widgets and counters are touched on the window's thread alone. The atomic stop flag is the only
 * part of Job that changes while the thread runs. Cancel raises it and lets Finish follow; the
 * destructor raises it and waits.
 */
#include "spelling/bank_check_window.h"

#include "spelling/bank_check.h"
#include "spelling/spelling_service.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace quillon {

namespace {

// The singular text is used as it stands; only the plural has a %1 for the number.
QString Count(int n, const QString& one, const QString& many) {
    return n == 1 ? one : many.arg(n);
}

} // namespace

// Held by shared_ptr on both sides, so the thread's input lives as long as either needs it.
// Everything but stop must be filled in before the thread starts, as nothing locks it.
struct BankCheckWindow::Job {
    std::string bytes;
    ShortcutTable shortcutWords;
    std::shared_ptr<const Speller> speller;
    std::atomic<bool> stop{false};
};

BankCheckWindow::BankCheckWindow(const QByteArray& bankBytes, const QString& bankName,
                                 SpellingService& service, const ShortcutTable& shortcutWords,
                                 QWidget* parent)
    : QDialog(parent), service_(service), job_(std::make_shared<Job>()) {
    setWindowTitle(bankName.isEmpty() ? tr("Check Comment Bank")
                                      : tr("Check Comment Bank - %1").arg(bankName));
    // A copy of the bytes, because the checker works with views into them after the constructor
    // has returned.
    job_->bytes.assign(bankBytes.constData(), static_cast<std::size_t>(bankBytes.size()));
    job_->shortcutWords = shortcutWords;

    Summary = new QLabel(tr("Checking..."), this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setTextFormat(Qt::PlainText); // bank names come from downloaded files
    Summary->setWordWrap(true);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("CheckProgress"));
    Progress->setAccessibleName(tr("Lines checked"));
    Progress->setRange(0, 0); // busy until the first lines are done

    // List items are plain text: nothing from the bank is read as markup.
    EntryList = new QListWidget(this);
    EntryList->setObjectName(QStringLiteral("EntryList"));
    EntryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EntryList->setTextElideMode(Qt::ElideNone);
    EntryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    EntryList->setAccessibleName(tr("Problems found"));
    {
        // The height of a row as the style lays it out, and the margin beside its text.
        EntryList->addItem(QStringLiteral("Line 1"));
        rowHeight_ = EntryList->sizeHintForRow(0);
        rowMargin_ = 2 * (EntryList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        // takeItem hands the row over to the caller, so it has to be deleted here. It served only
        // for measuring.
        delete EntryList->takeItem(0);
    }
    auto* copy = new QAction(tr("&Copy"), EntryList);
    copy->setShortcut(QKeySequence::Copy);
    // The copy key works only while the list itself has the focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &BankCheckWindow::CopySelected);
    EntryList->addAction(copy);
    EntryList->setContextMenuPolicy(Qt::ActionsContextMenu);

    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CopyAllButton = new QPushButton(tr("Copy &All"), this);
    CopyAllButton->setObjectName(QStringLiteral("CopyAllButton"));
    // Take enables it once there is an entry to copy.
    CopyAllButton->setEnabled(false);
    CloseButton = new QPushButton(tr("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &BankCheckWindow::Cancel);
    connect(CopyAllButton, &QPushButton::clicked, this, &BankCheckWindow::CopyAll);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyAllButton);
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addWidget(CloseButton);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(Summary);
    layoutBox->addWidget(Progress);
    layoutBox->addWidget(EntryList, 1);
    layoutBox->addLayout(buttons);
    resize(720, 420);

    // A dictionary not open yet is opened on its own thread first: a long personal word list
    // takes seconds to read.
    if (service_.IsOpen() || !service_.Available()) {
        Start();
        return;
    }
    Summary->setText(tr("Opening the dictionary..."));
    // Connected before OpenLater is called, so the signal cannot be missed however soon it comes.
    connect(&service_, &SpellingService::opened, this, [this] {
        // One check for each window: a later signal must not call Start again, since assigning to
        // a std::thread that is still joinable ends the program.
        disconnect(&service_, &SpellingService::opened, this, nullptr);
        // Cancel may have finished the check while the dictionary was opening; then no thread is
        // started.
        if (checking_)
            Start();
    });
    service_.OpenLater();
}

BankCheckWindow::~BankCheckWindow() {
    StopThread();
}

void BankCheckWindow::Start() {
    // The shared pointer keeps the speller alive for the thread. When it is null, only the layout
    // is checked and the summary leaves out the word count.
    job_->speller = service_.SharedSpeller();
    withWords_ = job_->speller != nullptr;
    ShowSummary();
    // What the thread finds is posted to the window; the window waits for the thread when it
    // goes, and posts still waiting then are dropped with it.
    thread_ = std::thread([job = job_, window = this] {
        // A queued call runs in the thread the window belongs to, the only one that may touch
        // widgets.
        const auto post = [window](auto&& call) {
            QMetaObject::invokeMethod(window, std::forward<decltype(call)>(call),
                                      Qt::QueuedConnection);
        };
        const bool done = CheckCommentBank(
            job->bytes, job->speller.get(), job->shortcutWords,
            [&](std::vector<BankCheckEntry>& found, std::size_t linesDone, std::size_t lines) {
                // The flag is read before posting, so a stopped check sends no further batch, and
                // again afterwards, so a Cancel made meanwhile does not wait for the next report.
                if (job->stop)
                    return false;
                // Moves the entries out of the checker's own vector, which it clears and fills
                // again. The posted call may be copied on its way; the shared pointer lets the
                // copies share one list.
                auto batch = std::make_shared<std::vector<BankCheckEntry>>(std::move(found));
                post([window, batch, linesDone, lines] {
                    window->Take(std::move(*batch), linesDone, lines);
                });
                return !job->stop;
            });
        // Posted last from the same thread, so each batch reaches Take before Finish runs.
        post([window, done] { window->Finish(done); });
    });
}

void BankCheckWindow::Take(std::vector<BankCheckEntry> found, std::size_t linesDone,
                           std::size_t lines) {
    for (const BankCheckEntry& e : found) {
        const std::size_t place = BankCheckPlace(lines_, e);
        const QString text = QString::fromStdString(FormatBankCheckEntry(e));
        // entries_, lines_ and the list's rows take the entry at the same place. They must stay in
        // step: CopySelected uses a row number as an index into entries_, and BankCheckPlace
        // searches lines_.
        entries_.insert(static_cast<qsizetype>(place), text);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place), e.line);
        // Each row measured once here: the list would otherwise lay out the text of every row
        // again each time rows are added, which grows with the square of their number.
        auto* item = new QListWidgetItem(text);
        item->setSizeHint(
            QSize(EntryList->fontMetrics().horizontalAdvance(text) + rowMargin_, rowHeight_));
        EntryList->insertItem(static_cast<int>(place), item);
        if (e.problem == BankProblem::UnknownWord)
            ++unknownWords_;
    }
    CopyAllButton->setEnabled(!entries_.isEmpty());
    linesDone_ = linesDone;
    linesTotal_ = lines;
    ShowSummary();
    // The bar counts in lines; a bank has fewer than two thousand million.
    Progress->setRange(0, static_cast<int>(std::min<std::size_t>(lines, INT_MAX)));
    Progress->setValue(static_cast<int>(std::min<std::size_t>(linesDone, INT_MAX)));
}

// Runs on the window's thread, either as the thread's last post or straight from Cancel when no
// thread was started. Joining takes hardly any time here, as the thread has nothing left to do
// after that post.
void BankCheckWindow::Finish(bool done) {
    StopThread();
    checking_ = false;
    // A Cancel that came after the thread's last look at the flag still counts, even though the
    // check reports that it went through.
    cancelled_ = cancelled_ || !done;
    Progress->hide();
    CancelButton->hide();
    ShowSummary();
    emit checkEnded();
}

void BankCheckWindow::Cancel() {
    // Does nothing once the check has ended or a stop is under way, so done() can call it every
    // time.
    if (!checking_ || cancelled_)
        return;
    cancelled_ = true;
    job_->stop = true;
    CancelButton->setEnabled(false);
    // Not started yet (the dictionary still opening): nothing to wait for.
    if (!thread_.joinable())
        Finish(false);
}

// QDialog sends accept, reject and the close box through here. The thread is only told to stop;
// the wait for it comes in Finish or in the destructor.
void BankCheckWindow::done(int result) {
    Cancel();
    QDialog::done(result);
}

void BankCheckWindow::StopThread() {
    job_->stop = true;
    // Finish and the destructor both come here. joinable() is false when no thread was started or
    // it is already joined, and joining then would throw.
    if (thread_.joinable())
        thread_.join();
}

void BankCheckWindow::ShowSummary() {
    // Entries that are not unknown words are layout problems: 5 entries with 2 unknown words read
    // "2 unknown words, 3 problems with the layout".
    const int layout = static_cast<int>(entries_.size()) - unknownWords_;
    const QString layoutCount =
        Count(layout, tr("1 problem with the layout"), tr("%1 problems with the layout"));
    const QString counts =
        withWords_ ? Count(unknownWords_, tr("1 unknown word"), tr("%1 unknown words")) +
                         QStringLiteral(", ") + layoutCount
                   : layoutCount;
    QString summary;
    // Between Cancel and Finish checking_ is still true, but the text already says that the check
    // was cancelled.
    if (checking_ && !cancelled_) {
        summary = linesTotal_ == 0
                      ? tr("Checking...")
                      : tr("Checking line %1 of %2: %3 so far.")
                            .arg(QLocale().toString(static_cast<qulonglong>(linesDone_)),
                                 QLocale().toString(static_cast<qulonglong>(linesTotal_)), counts);
    } else if (cancelled_) {
        // No total means that no batch has arrived, so there is no line number to give.
        summary = linesTotal_ == 0
                      ? tr("Cancelled before any line was checked.")
                      : tr("Cancelled at line %1 of %2: %3 found before.")
                            .arg(QLocale().toString(static_cast<qulonglong>(linesDone_)),
                                 QLocale().toString(static_cast<qulonglong>(linesTotal_)), counts);
    } else if (entries_.isEmpty()) {
        summary = withWords_ ? tr("No unknown words and no problems with the layout.")
                             : tr("No problems with the layout.");
    } else {
        summary = counts + QLatin1Char('.');
    }
    // Tells why the words were not looked up, when the service has a reason to give.
    if (!withWords_ && !service_.StatusText().isEmpty())
        summary += QLatin1Char('\n') + service_.StatusText();
    Summary->setText(summary);
}

void BankCheckWindow::CopySelected() {
    QList<int> rows;
    for (const QListWidgetItem* item : EntryList->selectedItems())
        rows << EntryList->row(item);
    if (rows.isEmpty())
        return;
    // The selection need not come in row order; rows picked as 7 and then 2 are copied as 2, 7.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows)
        lines << entries_.at(row);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void BankCheckWindow::CopyAll() {
    if (!entries_.isEmpty())
        QApplication::clipboard()->setText(entries_.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace quillon

#include "spelling/bank_check_window.h"

#include "spelling/bank_check.h"
#include "spelling/spelling_service.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

QString Count(int n, const QString& one, const QString& many) {
    return n == 1 ? one : many.arg(n);
}

} // namespace

BankCheckWindow::BankCheckWindow(const QByteArray& bankBytes, const QString& bankName,
                                 SpellingService& service, const ShortcutTable& shortcutWords,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(bankName.isEmpty() ? tr("Check Comment Bank")
                                      : tr("Check Comment Bank - %1").arg(bankName));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Speller* speller = service.Open();
    const std::vector<BankCheckEntry> found = CheckCommentBank(
        std::string_view(bankBytes.constData(), static_cast<std::size_t>(bankBytes.size())),
        speller, shortcutWords);
    QApplication::restoreOverrideCursor();

    int unknown = 0;
    for (const BankCheckEntry& e : found) {
        entries_ << QString::fromStdString(FormatBankCheckEntry(e));
        if (e.problem == BankProblem::UnknownWord)
            ++unknown;
    }
    const int layout = static_cast<int>(found.size()) - unknown;

    QString summary;
    if (found.empty())
        summary = speller ? tr("No unknown words and no problems with the layout.")
                          : tr("No problems with the layout.");
    else if (speller)
        summary =
            Count(unknown, tr("1 unknown word"), tr("%1 unknown words")) + QStringLiteral(", ") +
            Count(layout, tr("1 problem with the layout."), tr("%1 problems with the layout."));
    else
        summary =
            Count(layout, tr("1 problem with the layout."), tr("%1 problems with the layout."));
    if (!speller)
        summary += QLatin1Char('\n') + service.StatusText();

    Summary = new QLabel(summary, this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setTextFormat(Qt::PlainText); // bank names come from downloaded files
    Summary->setWordWrap(true);

    // List items are plain text: nothing from the bank is read as markup.
    EntryList = new QListWidget(this);
    EntryList->setObjectName(QStringLiteral("EntryList"));
    EntryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EntryList->setTextElideMode(Qt::ElideNone);
    EntryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    EntryList->addItems(entries_);
    EntryList->setAccessibleName(tr("Problems found"));
    auto* copy = new QAction(tr("&Copy"), EntryList);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &BankCheckWindow::CopySelected);
    EntryList->addAction(copy);
    EntryList->setContextMenuPolicy(Qt::ActionsContextMenu);

    CopyAllButton = new QPushButton(tr("Copy &All"), this);
    CopyAllButton->setObjectName(QStringLiteral("CopyAllButton"));
    CopyAllButton->setEnabled(!entries_.isEmpty());
    CloseButton = new QPushButton(tr("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CopyAllButton, &QPushButton::clicked, this, &BankCheckWindow::CopyAll);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyAllButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(Summary);
    layoutBox->addWidget(EntryList, 1);
    layoutBox->addLayout(buttons);
    resize(720, 420);
}

void BankCheckWindow::CopySelected() {
    QList<int> rows;
    for (const QListWidgetItem* item : EntryList->selectedItems())
        rows << EntryList->row(item);
    if (rows.isEmpty())
        return;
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

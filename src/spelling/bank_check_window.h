// Tools > Check Comment Bank: the loaded bank's unknown words, each with its section and line,
// and the slips in its layout, as lines of plain text that can be copied into a note while the
// teacher mends the bank in a text editor.
#pragma once

#include "common/types.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace quillon {

class SpellingService;

class BankCheckWindow : public QDialog {
    Q_OBJECT
  public:
    // Checks the bank's bytes now, with the service's dictionary when it can be used (the
    // layout alone otherwise, and the summary says why). bankName is shown in the title.
    BankCheckWindow(const QByteArray& bankBytes, const QString& bankName, SpellingService& service,
                    const ShortcutTable& shortcutWords, QWidget* parent = nullptr);

    QStringList Entries() const { return entries_; }

    // The selected entries (all of them) on the clipboard, one a line.
    void CopySelected();
    void CopyAll();

  private:
    QStringList entries_;

    QLabel* Summary;            // counts, or why words were not looked up
    QListWidget* EntryList;     // one entry a row, several can be selected
    QPushButton* CopyAllButton; // "Copy All"
    QPushButton* CloseButton;   // "Close"
};

} // namespace quillon

// A comment bank file dropped on a window opens as File > Open Comment Bank does.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace quillon {

// Watches a window (and any box in it that takes drops of its own, added with Watch) for a drag
// of one local comment bank file: such a drag is accepted, and its drop hands the file's path to
// `open` once the drop has finished, so a message box shown while opening does not hold the file
// manager's drag. Any other drag is left to the widget under it, so text still drops into a box.
class BankDrop : public QObject {
    Q_OBJECT
  public:
    using OpenBank = std::function<void(const QString& path)>;

    // Installs itself on the window and lets it take drops; the window owns it.
    BankDrop(QWidget* window, OpenBank open);

    // Also takes bank drops on a box that handles drops itself (a text box would insert the
    // file's address as text).
    void Watch(QWidget* box);

    // The path of the one bank file the data carries, or an empty text when it carries anything
    // else: no file, several, a folder, a remote address, or a name the open dialog would not
    // list (*.txt, *.qbk, *.qba).
    static QString BankPath(const QMimeData* data);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    OpenBank open_;
};

} // namespace quillon

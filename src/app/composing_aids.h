// The composing aids in the main window: they/them, the preview of the section views, the search
// of the whole bank, the report's length limit and the name check before copying. The window
// makes one once its panels stand; it wires them and applies the composing preferences.
#pragma once

#include "compose/comment_search.h"
#include "settings/preferences.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace quillon {

class PreviewTips;
class SearchBar;
class TForm1;

class ComposingAids : public QObject {
    Q_OBJECT
  public:
    // Reads the preferences from the window's quillon.ini and applies them.
    explicit ComposingAids(TForm1& window);

    // Every composing setting takes effect at once: at start-up and when Preferences is
    // accepted.
    void Apply(const Preferences& preferences);
    const Preferences& InForce() const { return inForce_; }

    // Ctrl+F: the search bar above the tabs, its box ready for typing.
    void OpenSearch();
    // Before Copy to Clipboard, with a class list present and the check on: true when the
    // report may be copied (nothing found, or Copy Anyway).
    bool CheckNamesBeforeCopy();

    QAction* FindItem = nullptr; // Ctrl+F, a key of the window
    SearchBar* Bar = nullptr;
    PreviewTips* Preview = nullptr;

  private:
    // The search follows the bank and the student only while it is open; opening catches up.
    void SectionsChanged();
    void StudentChanged();
    void SearchClosed();
    bool ClassListPresent() const;

    TForm1& w_;
    CommentSearch search_;
    Preferences inForce_;
    // A bank is shown in the views; until then the first view holds the start text.
    bool commentsShown_ = false;
    bool sectionsStale_ = true;
    bool studentStale_ = true;
    // The class list box's instructions: a list still holding them is no class list.
    QString classListStartText_;
    QPointer<QWidget> focusBeforeSearch_;
};

} // namespace quillon

// File > Recent Comment Banks: the last eight banks opened, kept in quillon.ini under [recent].
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace quillon {

class Preferences;

// The list, newest first, with no path twice. It is read from and written to the settings on
// every call, so two lists over the same settings always agree, and a change is on disk at once.
// A bank whose file has gone stays listed (it may be on a drive that is not plugged in); the menu
// shows it greyed out until it is back, and only Clear List removes it.
class RecentList {
  public:
    static constexpr int kMostKept = 8;

    explicit RecentList(Preferences& preferences);

    QStringList Paths() const;

    // Puts the bank at the top, moving it there when it is listed already; the ninth drops off.
    void Add(const QString& path);
    void Clear();

  private:
    Preferences& preferences_;
};

// One menu entry: "&n " and the path, shortened in the middle when very long, with each & doubled
// so that a & in a folder name is shown and not taken for a mnemonic.
QString RecentMenuCaption(int number, const QString& path);

// Fills the menu with the list, numbered &1 to &8, then "Clear List". Choosing an entry calls
// `open` with its path; an entry whose file is missing is greyed out.
void FillRecentMenu(QMenu* menu, RecentList& list,
                    const std::function<void(const QString& path)>& open);

// Fills the menu now and again each time it is about to show, so it follows every change to the
// list. The list must outlive the menu.
void AttachRecentMenu(QMenu* menu, RecentList& list, std::function<void(const QString& path)> open);

} // namespace quillon

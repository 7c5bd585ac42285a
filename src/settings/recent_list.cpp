/*
 * Keeps the list of recently opened banks in the preferences and shows it as a menu. Nothing is
 * cached: Add reads the stored list through Paths, changes it and writes it back at once, and the
 * menu is rebuilt from Paths whenever it is filled. Choosing an entry hands its path to the
 * caller's function, while the clearing entry empties the stored list and then has the menu filled
 * again.
 */
#include "settings/recent_list.h"

#include "widgets/look.h"

#include "common/preferences.h"
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <QTimer>

#include <algorithm>
#include <utility>

namespace quillon {

namespace {

const QString kKey = QStringLiteral("recent/banks");

// Paths longer than this are shortened in the menu; the whole path is the entry's tooltip.
constexpr int kLongestCaption = 70;

Qt::CaseSensitivity PathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// On Windows C:/Banks/a.txt and c:/banks/A.txt are one entry; elsewhere they are two.
bool SamePath(const QString& a, const QString& b) {
    return a.compare(b, PathCase()) == 0;
}

} // namespace

RecentList::RecentList(Preferences& preferences) : preferences_(preferences) {}

QStringList RecentList::Paths() const {
    // The file may have been edited by hand: blanks, repeats and extra lines are passed over.
    QStringList paths;
    for (const QString& entry : preferences_.Get(keys::kRecentBanks)) {
        // Counts the paths accepted so far, not the lines read, so blanks and repeats do not use
        // up places.
        if (paths.size() == kMostKept)
            break;
        if (entry.trimmed().isEmpty())
            continue;
        const QString path = QDir::cleanPath(entry);
        // Compared after cleaning, so a/../b and b are found to be the same; the earlier, newer
        // one keeps its place.
        const bool listed = std::any_of(paths.cbegin(), paths.cend(),
                                        [&](const QString& p) { return SamePath(p, path); });
        if (!listed)
            paths << path;
    }
    return paths;
}

void RecentList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString added = QDir::cleanPath(path);
    QStringList paths = Paths();
    // The old entry goes before the new one is put on top, so reopening a listed bank moves it and
    // pushes no other bank off the end.
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [&](const QString& p) { return SamePath(p, added); }),
                paths.end());
    paths.prepend(added);
    while (paths.size() > kMostKept)
        paths.removeLast();
    preferences_.Set(keys::kRecentBanks, paths);
    preferences_.Flush();
}

void RecentList::Clear() {
    preferences_.Remove(keys::kRecentBanks);
    preferences_.Flush();
}

QString RecentMenuCaption(int number, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongestCaption) {
        // The file name is what tells banks apart, so the middle of the folders goes.
        const int keepEnd = kLongestCaption / 2;
        // With a limit of 70 this keeps 34 characters at the start and 35 at the end, and the
        // ellipsis makes up the 70.
        const int keepStart = kLongestCaption - keepEnd - 1;
        shown = shown.left(keepStart) + QChar(0x2026) + shown.right(keepEnd);
    }
    // Doubled only after shortening, so the cut cannot split a pair and leave a single & behind.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The path is filled in last, so a %1 or %2 in a folder name stays as it is.
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

void FillRecentMenu(QMenu* menu, RecentList& list,
                    const std::function<void(const QString& path)>& open) {
    menu->clear();
    const QStringList paths = list.Paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        QAction* entry = menu->addAction(RecentMenuCaption(i + 1, path));
        entry->setToolTip(PlainToolTip(QDir::toNativeSeparators(path)));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        // Looked up at each filling; a folder at that path counts as missing too.
        entry->setEnabled(QFileInfo(path).isFile());
        // The function and the path are copied, since both are used long after this call has
        // returned; the list below is held by reference and must still exist then.
        QObject::connect(entry, &QAction::triggered, menu, [open, path] { open(path); });
    }
    menu->setToolTipsVisible(true);
    if (!paths.isEmpty())
        menu->addSeparator();
    QAction* clear = menu->addAction(QCoreApplication::translate("RecentList", "Clear List"));
    clear->setObjectName(QStringLiteral("ClearRecentList"));
    clear->setEnabled(!paths.isEmpty());
    QObject::connect(clear, &QAction::triggered, menu, [menu, &list, open] {
        list.Clear();
        // Not from inside the action's own signal: filling the menu again deletes the action.
        QTimer::singleShot(0, menu, [menu, &list, open] { FillRecentMenu(menu, list, open); });
    });
}

void AttachRecentMenu(QMenu* menu, RecentList& list,
                      std::function<void(const QString& path)> open) {
    // This filling comes before the function is moved into the connection, which leaves the
    // parameter without it.
    FillRecentMenu(menu, list, open);
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, &list, open = std::move(open)] { FillRecentMenu(menu, list, open); });
}

} // namespace quillon

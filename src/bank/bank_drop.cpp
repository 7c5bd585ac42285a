/*
 * Claims comment bank drags through an event filter, so the watched widgets need no drop handlers
 * of their own. Drag and drop events go through the same path test, and whatever fails it passes
 * on to the widget's usual handling.
 */
#include "bank/bank_drop.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace quillon {

BankDrop::BankDrop(QWidget* window, OpenBank open) : QObject(window), open_(std::move(open)) {
    Watch(window);
}

void BankDrop::Watch(QWidget* box) {
    box->setAcceptDrops(true);
    box->installEventFilter(this);
    // A scrolling box gets its drags on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        area->viewport()->installEventFilter(this);
}

QString BankDrop::BankPath(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    const QFileInfo file(path);
    if (file.isDir())
        return QString();
    // Just the part after the last dot counts, in either case: Bank.QBK passes, bank.txt.bak does
    // not.
    const QString suffix = file.suffix().toLower();
    if (suffix != QLatin1String("txt") && suffix != QLatin1String("qbk") &&
        suffix != QLatin1String("qba"))
        return QString();
    return path;
}

bool BankDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event); // QDragEnterEvent derives from it
        if (BankPath(drag->mimeData()).isEmpty())
            break;
        // Settle on a copy even when a move is proposed, since after a move the source may delete
        // its original.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = BankPath(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The path is captured by value because the event is gone by then; with this object as
        // context, the call is dropped if the object is destroyed first.
        QTimer::singleShot(0, this, [this, path] { open_(path); });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillon

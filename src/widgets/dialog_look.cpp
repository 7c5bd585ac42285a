#include "widgets/dialog_look.h"

#include <QCoreApplication>

namespace quillon {

QIcon ProgramIcon() {
    // Let go of as the application ends, while its pictures can still be freed.
    static QIcon* icon = nullptr;
    if (!icon) {
        icon = new QIcon(QStringLiteral(":/icons/quillon.svg"));
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

} // namespace quillon

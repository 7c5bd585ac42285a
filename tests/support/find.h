// Reaching a window's widgets by their object names, the names the window gives them: a test
// that names a widget the window does not have stops at once and says which, rather than
// crashing on an empty pointer later.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace quillon::test {

template <typename T> T* Find(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (!found)
        qFatal("%s has no %s named \"%s\"", qPrintable(root->objectName()),
               T::staticMetaObject.className(), qPrintable(name));
    return found;
}

} // namespace quillon::test

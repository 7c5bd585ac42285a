#include "widgets/dialog_look.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace quillon {

QIcon ProgramIcon() {
    // Let go of as the application ends, while its pictures can still be freed.
    static QIcon* icon = nullptr;
    if (!icon) {
        // The sizes the window system is given, drawn beforehand from the program's drawing
        // (scripts/draw_program_icon.cpp) as raw pixels: drawing them at start loads the
        // drawing's reader and draws four pictures, and an image file would load the readers'
        // list.
        icon = new QIcon;
        QFile file(QStringLiteral(":/icons/quillon-sizes.argb32"));
        const QByteArray pixels = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        qsizetype at = 0;
        for (int size : kProgramIconSizes) {
            const qsizetype bytes = qsizetype(size) * size * 4;
            if (at + bytes > pixels.size())
                break;
            QImage picture =
                QImage(reinterpret_cast<const uchar*>(pixels.constData() + at), size, size,
                       size * 4, QImage::Format_ARGB32_Premultiplied)
                    .copy();
            // The file's pixels are little-endian words.
            if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
                auto* words = reinterpret_cast<quint32*>(picture.bits());
                for (qsizetype i = 0; i < qsizetype(size) * size; ++i)
                    words[i] = qFromLittleEndian(words[i]);
            }
            icon->addPixmap(QPixmap::fromImage(picture));
            at += bytes;
        }
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

QIcon ProgramDrawing() {
    return QIcon(QStringLiteral(":/icons/quillon.svg"));
}

} // namespace quillon

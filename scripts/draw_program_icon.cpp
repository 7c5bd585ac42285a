// Draws the program's drawing at the sizes the window system is given, into one file of raw
// premultiplied 32-bit ARGB pixels as little-endian words (each size after the other, rows top
// to bottom), read at start without an image reader.
//   g++ -std=c++17 -fPIC scripts/draw_program_icon.cpp -o /tmp/draw_program_icon \
//       $(pkg-config --cflags --libs Qt6Gui) && /tmp/draw_program_icon resources/icons
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QIcon drawing(folder + QStringLiteral("/quillon.svg"));
    QFile out(folder + QStringLiteral("/quillon-sizes.argb32"));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (int size : {16, 32, 64, 128}) {
        const QImage picture = drawing.pixmap(QSize(size, size))
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
            for (int x = 0; x < size; ++x) {
                const quint32 word = qToLittleEndian(row[x]);
                out.write(reinterpret_cast<const char*>(&word), 4);
            }
        }
    }
    return out.error() == QFile::NoError ? 0 : 1;
}

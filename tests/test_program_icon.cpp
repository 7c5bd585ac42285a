// The windows' icon holds, at each size the window system is given, the very pixels the
// program's drawing gives at that size.
#include "support/gui_test_main.h"
#include "widgets/dialog_look.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace quillon;

// Runs once for each size in kProgramIconSizes, taking the pixmap from ProgramIcon() and from
// ProgramDrawing() and comparing the two as images, pixel for pixel.
class TestProgramIcon : public QObject {
    Q_OBJECT
  private slots:
    void drawnAtEachSize_data();
    void drawnAtEachSize();
};

void TestProgramIcon::drawnAtEachSize_data() {
    QTest::addColumn<int>("size");
    for (int size : kProgramIconSizes)
        QTest::addRow("%d px", size) << size;
}

void TestProgramIcon::drawnAtEachSize() {
    QFETCH(int, size);
    const QIcon icon = ProgramIcon();
    // QIcon scales a larger pixmap down when asked for a size it lacks, so the size must be listed
    // as available first.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown = icon.pixmap(QSize(size, size))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawn = ProgramDrawing()
                             .pixmap(QSize(size, size))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QIcon may hand back a pixmap smaller than requested, so the size is checked before the
    // pixels.
    QCOMPARE(shown.size(), QSize(size, size));
    QCOMPARE(shown, drawn);
}

QUILLON_GUI_TEST_MAIN(TestProgramIcon)
#include "test_program_icon.moc"

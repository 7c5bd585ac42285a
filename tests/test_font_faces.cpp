// The window's fixed families that are installed only as fontconfig's aliases (Arial, Courier
// New on many desktops) are made known to the font database under their names at start: every
// font of the window is drawn in the same face as before.
#include "app/font_warm_up.h"
#include "bank/section_view.h"
#include "support/gui_test_main.h"
#include "widgets/dialog_look.h"
#include "widgets/look.h"

#include <QFontInfo>
#include <QMap>
#include <QTest>

using namespace quillon;

namespace {

struct Face {
    QString family;
    QString style;
    bool bold = false;
    bool italic = false;
    bool fixedPitch = false;
};

// The face a font is drawn in at `px` pixels; a size not asked for before finds its face anew
// rather than from the font cache.
Face FaceAt(QFont font, int px) {
    font.setPixelSize(px);
    const QFontInfo info(font);
    return {info.family(), info.styleName(), info.bold(), info.italic(), info.fixedPitch()};
}

QFont SectionViewFont() {
    SectionView view(false, nullptr);
    return view.font();
}

QFont Italic(QFont f) {
    f.setItalic(true);
    return f;
}

QMap<QString, QFont> WindowFonts() {
    return {{"caption", ArialPx(19)},
            {"bold caption", ArialPx(16, true)},
            {"italic caption", Italic(ArialPx(16))},
            {"dialog", DialogFont()},
            {"report box as stored", QFont(QStringLiteral("arial"))},
            {"section view", SectionViewFont()},
            {"Courier New without a hint", QFont(QStringLiteral("Courier New"))}};
}

} // namespace

class TestFontFaces : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void sameFaceUnderItsOwnName_data();
    void sameFaceUnderItsOwnName();

  private:
    QMap<QString, Face> before_;
};

void TestFontFaces::initTestCase() {
    const QMap<QString, QFont> fonts = WindowFonts();
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        before_[it.key()] = FaceAt(it.value(), 23);
    FontWarmUp warmUp;
    warmUp.Wait();
}

void TestFontFaces::sameFaceUnderItsOwnName_data() {
    QTest::addColumn<QString>("row");
    for (const QString& name : WindowFonts().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestFontFaces::sameFaceUnderItsOwnName() {
    QFETCH(QString, row);
    const QFont font = WindowFonts().value(row);
    const Face after = FaceAt(font, 29);
    const Face& was = before_[row];
    QCOMPARE(after.family, was.family);
    QCOMPARE(after.style, was.style);
    QCOMPARE(after.bold, was.bold);
    QCOMPARE(after.italic, was.italic);
    QCOMPARE(after.fixedPitch, was.fixedPitch);
}

QUILLON_GUI_TEST_MAIN(TestFontFaces)
#include "test_font_faces.moc"

#include "widgets/bitbtn.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <functional>
#include <utility>

namespace quillon {

namespace {

constexpr int kGlyphSize = 16;
constexpr int kPadding = 6;

} // namespace

namespace {

// Every window asks for the same few glyphs; a QIcon keeps its decoded pictures, so sharing one
// per glyph decodes each picture once. Emptied as the application ends, while it can still be.
QHash<int, QIcon>* IconCache() {
    static QHash<int, QIcon>* cache = nullptr;
    if (!cache) {
        cache = new QHash<int, QIcon>();
        qAddPostRoutine([] {
            delete cache;
            // Null again, so a later call builds a new cache instead of using the deleted one.
            cache = nullptr;
        });
    }
    return cache;
}

QIcon LoadStockIcon(StockGlyph glyph) {
    QStyle* style = QApplication::style();
    QStyle::StandardPixmap sp = QStyle::SP_DialogOkButton;
    QString resource;
    switch (glyph) {
    case StockGlyph::Ok:
        sp = QStyle::SP_DialogOkButton;
        resource = "ok";
        break;
    case StockGlyph::Cancel:
        sp = QStyle::SP_DialogCancelButton;
        resource = "cancel";
        break;
    case StockGlyph::Yes:
        sp = QStyle::SP_DialogYesButton;
        resource = "yes";
        break;
    case StockGlyph::No:
        sp = QStyle::SP_DialogNoButton;
        resource = "no";
        break;
    case StockGlyph::Retry:
        sp = QStyle::SP_DialogRetryButton;
        resource = "retry";
        break;
    case StockGlyph::Abort:
        sp = QStyle::SP_DialogAbortButton;
        resource = "abort";
        break;
    case StockGlyph::Ignore:
        sp = QStyle::SP_DialogIgnoreButton;
        resource = "ignore";
        break;
    case StockGlyph::Help:
        sp = QStyle::SP_DialogHelpButton;
        resource = "help";
        break;
    case StockGlyph::Close:
        sp = QStyle::SP_DialogCloseButton;
        resource = "close";
        break;
    }
    QIcon icon = style ? style->standardIcon(sp) : QIcon();
    // A style may have no picture for a button: Retry then comes from :/glyphs/retry.svg.
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/glyphs/%1.svg").arg(resource));
    return icon;
}

QIcon LoadedStockIcon(StockGlyph glyph) {
    QHash<int, QIcon>* cache = IconCache();
    const int key = static_cast<int>(glyph);
    auto it = cache->constFind(key);
    if (it == cache->constEnd())
        it = cache->insert(key, LoadStockIcon(glyph));
    return *it;
}

// A picture read when it is first drawn or measured, not as its button is made: a stock glyph's
// look-up reads the desktop's icon theme, and a drawing of our own loads the drawing reader's
// libraries, which at start would hold up the window's first appearance (and a button hidden at
// start never needs). The sizes it is asked for are already in device pixels, so the picture is
// asked for at a ratio of 1.
class LazyIconEngine : public QIconEngine {
  public:
    LazyIconEngine(QString key, std::function<QIcon()> load)
        : key_(std::move(key)), load_(std::move(load)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Loaded().availableSizes(mode, state);
    }
    QString iconName() override { return Loaded().name(); }
    // Our own picture stands in wherever the style has none.
    bool isNull() override { return false; }
    QString key() const override { return key_; }
    QIconEngine* clone() const override { return new LazyIconEngine(key_, load_); }

  private:
    const QIcon& Loaded() {
        if (!loaded_) {
            icon_ = load_();
            loaded_ = true;
        }
        return icon_;
    }

    QString key_;
    std::function<QIcon()> load_;
    QIcon icon_;
    bool loaded_ = false;
};

} // namespace

QIcon StockIcon(StockGlyph glyph) {
    return QIcon(new LazyIconEngine(QStringLiteral("quillon-stock"),
                                    [glyph] { return LoadedStockIcon(glyph); }));
}

QIcon GlyphIcon(const QString& path) {
    return QIcon(new LazyIconEngine(QStringLiteral("quillon-glyph-file"),
                                    [path] { return QIcon(path); }));
}

BitBtn::BitBtn(const QString& caption, const QIcon& glyph, Placement placement, QWidget* parent)
    : QPushButton(caption, parent), caption_(caption), glyph_(glyph), placement_(placement) {
    // Below keeps the icon out of the base class, since paintEvent draws it.
    if (placement_ == Placement::Left)
        setIcon(glyph_);
}

void BitBtn::SetCaption(const QString& caption) {
    // The caption is held twice: paintEvent and sizeHint read caption_, while setText gives the
    // base class the text from which it takes the Alt shortcut.
    caption_ = caption;
    setText(caption);
}

QSize BitBtn::sizeHint() const {
    if (placement_ == Placement::Left)
        return QPushButton::sizeHint();
    const QFontMetrics fm(font());
    const QString plain = QString(caption_).remove(QLatin1Char('&'));
    const int w = fm.horizontalAdvance(plain) + 2 * kPadding + 4;
    // Three paddings: above the caption, between caption and glyph, and below the glyph. With a
    // font 15 pixels high this gives 15 + 16 + 18 = 49; paintEvent then puts the caption on rows 6
    // to 20 and the glyph from row 26, leaving 7 rows under it.
    const int h = fm.height() + kGlyphSize + 3 * kPadding;
    return {w, h};
}

void BitBtn::keyPressEvent(QKeyEvent* event) {
    // A focused button takes Enter and presses itself, in a dialog or not; only keys it
    // leaves go on to the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void BitBtn::paintEvent(QPaintEvent* event) {
    if (placement_ == Placement::Left) {
        QPushButton::paintEvent(event);
        return;
    }
    // Caption on top and the glyph centred under it; the frame comes from the style.
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without its text and icon the style draws only the button itself; otherwise the caption
    // would appear a second time, where the style places it.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);
    const QFontMetrics fm(font());
    const QRect textRect(0, kPadding, width(), fm.height());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, caption_);
    const QPixmap pm =
        glyph_.pixmap(kGlyphSize, kGlyphSize, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawPixmap((width() - kGlyphSize) / 2, textRect.bottom() + kPadding, pm);
}

} // namespace quillon

// A push button with a caption and a small picture beside or below it.
#pragma once

#include <QIcon>
#include <QPushButton>

class QLabel;

namespace quillon {

enum class StockGlyph { Ok, Cancel, Yes, No, Retry, Abort, Ignore, Help, Close };

// The platform style's picture for the glyph, or our own where the style has none; looked up
// when the icon is first drawn.
QIcon StockIcon(StockGlyph glyph);
// One of the program's own glyphs (a resource path), read when it is first drawn.
QIcon GlyphIcon(const QString& path);

class BitBtn : public QPushButton {
    Q_OBJECT
  public:
    enum class Placement { Left, Below };

    BitBtn(const QString& caption, const QIcon& glyph, Placement placement, QWidget* parent);

    QString Caption() const { return caption_; }
    // A caption with "&" before a letter underlines it and makes Alt with it press the button.
    void SetCaption(const QString& caption);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString caption_;
    QIcon glyph_;
    Placement placement_;
};

} // namespace quillon

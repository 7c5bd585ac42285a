// Text that reads whatever the desktop's palette: the contrast of two colours as the web's
// accessibility guidelines measure it, and the window's fixed accent colours (the red key box,
// the blue New Paragraph, ...) kept where they read and otherwise moved to the nearest shade that
// does, so a dark or high-contrast palette never leaves red on dark grey or blue on black.
#pragma once

#include <QColor>

class QWidget;

namespace quillon {

// The least contrast for text of ordinary size.
inline constexpr double kReadableContrast = 4.5;

// 0 for black to 1 for white, by the sRGB formula.
double RelativeLuminance(const QColor& colour);
// From 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The accent itself when it has the contrast on the background; otherwise the accent mixed with
// black (on a light background) or white (on a dark one), as little as gives the contrast.
QColor ReadableOn(const QColor& accent, const QColor& background,
                  double minimum = kReadableContrast);

// Gives the widget's text (and that of the widgets inside it) the accent, made readable on the
// widget's own background, and keeps it so whenever the palette changes: the desktop's theme may
// change while the program runs.
void SetAccentText(QWidget* widget, const QColor& accent);

} // namespace quillon

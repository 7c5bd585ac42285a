#include "compose/length_panel.h"

#include <QLabel>
#include <QPalette>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

double Channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

// A dark and a light shade of each, so a dark desktop theme keeps them readable too.
struct Shades {
    QColor dark;
    QColor light;
};

Shades ShadesOf(LengthState state) {
    if (state == LengthState::Amber)
        return {QColor(0x7a, 0x4a, 0x00), QColor(0xff, 0xc4, 0x4d)};
    return {QColor(0xa8, 0x00, 0x1c), QColor(0xff, 0x9e, 0x9e)};
}

void Mark(QLabel* panel, LengthState state) {
    // The counts change with every key typed in the report; the look only at the thresholds.
    const char* const kState = "quillonLengthState";
    const QVariant shown = panel->property(kState);
    if (shown.isValid() && shown.toInt() == static_cast<int>(state))
        return;
    panel->setProperty(kState, static_cast<int>(state));
    QFont font = panel->font();
    font.setBold(state != LengthState::Normal);
    panel->setFont(font);
    if (state == LengthState::Normal) {
        // An empty palette gives the panel back what it inherits.
        panel->setPalette(QPalette());
        return;
    }
    panel->setPalette(QPalette());
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText,
                     LengthStateColour(state, palette.color(QPalette::Window)));
    panel->setPalette(palette);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LengthStateColour(LengthState state, const QColor& background) {
    if (state == LengthState::Normal)
        return {};
    const Shades shades = ShadesOf(state);
    return ContrastRatio(shades.dark, background) >= ContrastRatio(shades.light, background)
               ? shades.dark
               : shades.light;
}

void ShowLengthStatus(QLabel* charactersPanel, QLabel* wordsPanel, const LengthStatus& status) {
    charactersPanel->setText(QString::fromStdString(status.charactersText));
    wordsPanel->setText(QString::fromStdString(status.wordsText));
    Mark(status.limitedPanel == 1 ? wordsPanel : charactersPanel, status.state);
    Mark(status.limitedPanel == 1 ? charactersPanel : wordsPanel, LengthState::Normal);
}

} // namespace quillon

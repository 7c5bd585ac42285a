#include "compose/length_panel.h"

#include <QLabel>
#include <QPalette>
#include <QVariant>


namespace quillon {

namespace {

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

// The status bar's count panels with a length limit: the text, and amber or red that stays
// readable on the status bar's own background, light or dark.
#pragma once

#include "compose/length_status.h"
#include "widgets/readable_colour.h" // ContrastRatio

#include <QColor>

class QLabel;

namespace quillon {

// The text colour of the state on the background; invalid for Normal (the panel's own colour).
QColor LengthStateColour(LengthState state, const QColor& background);

// Puts the texts on the two panels and colours (and embolds) the limited one while the count is
// near or over the limit; a Normal state gives it back its own colour.
void ShowLengthStatus(QLabel* charactersPanel, QLabel* wordsPanel, const LengthStatus& status);

} // namespace quillon

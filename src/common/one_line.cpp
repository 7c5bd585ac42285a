/*
 * Flattens text to one line in a single pass, pulling the caller's position back by one for each
 * character dropped before it.
 */
#include "common/one_line.h"

namespace quillon {

QString OneLineText(const QString& text, int* pos) {
    QString out;
    out.reserve(text.size());
    const int at = pos ? *pos : 0;
    int newPos = at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool breaks = c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                            c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        if (breaks) {
            out += QLatin1Char(' ');
            // CR LF is one line break, so it leaves one space.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
                // An LF swallowed before the position shifts it: in "a\r\nb" position 3 becomes 2,
                // still in front of b.
                if (i < at)
                    --newPos;
            }
        } else if (c.category() == QChar::Other_Control) {
            if (i < at)
                --newPos;
        } else {
            out += c;
        }
    }
    if (pos)
        *pos = newPos;
    return out;
}

} // namespace quillon

// Colour numbers (red + 256 * green + 65536 * blue) and Qt colours.
#pragma once

#include "common/types.h"

#include <QColor>

namespace quillon {

inline QColor ToQColor(ColourNumber n) {
    const auto v = static_cast<std::uint64_t>(n);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

inline ColourNumber FromQColor(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * static_cast<ColourNumber>(c.blue());
}

} // namespace quillon

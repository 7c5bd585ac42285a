// Turning bytes of a comment bank into text for the window.
#pragma once

#include <QString>

#include <string_view>

namespace quillon {

// Valid UTF-8 is shown as UTF-8; anything else as Windows-1252, so banks saved by older
// editors still show their accents.
QString DecodeBankText(std::string_view bytes);

} // namespace quillon

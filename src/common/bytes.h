// The window's text meets the core as UTF-8 bytes.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <string_view>

namespace quillon {

inline std::string_view Bytes(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace quillon

// How a file or number error reads in a box: the system's description, then the path.
#pragma once

#include "common/io_error.h"

#include <QString>

#include <exception>

namespace quillon {

inline QString ErrorText(const std::exception& error) {
    if (const auto* io = dynamic_cast<const IoError*>(&error))
        return QString::fromStdString(io->Description()) + QStringLiteral("\n\n") +
               QString::fromStdString(io->Path());
    return QString::fromStdString(error.what());
}

} // namespace quillon

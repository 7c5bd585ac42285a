// shared_values: SharedValues, the values that several windows share, read and written in place.
#pragma once

#include "common/types.h"

#include <string>

namespace quillon {

struct SharedValues {
    // Empty until the settings file is read; an empty file leaves them so.
    ShortcutTable shortcuts;
    UserOptions options;
    ColourSet colours;
    std::string lastBankPath; // UTF-8
};

} // namespace quillon

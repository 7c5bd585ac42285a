// data_folder: where Quillon keeps what is not a setting (drafts, the personal word list).
#pragma once

#include <QString>

namespace quillon {

// The user's data folder (~/.local/share/quillon), created when missing. QUILLON_DATA_DIR, when
// set, stands in for it, so tests and a second copy never touch the user's own.
QString UserDataFolder();

} // namespace quillon

// How a panel runs a handler: a file or number error is shown, and the user carries on or ends
// the program.
#pragma once

#include <functional>

namespace quillon {

using Guard = std::function<void(const std::function<void()>& handler)>;

} // namespace quillon

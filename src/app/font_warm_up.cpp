#include "app/font_warm_up.h"

#ifdef QUILLON_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillon {

FontWarmUp::FontWarmUp() {
#ifdef QUILLON_HAS_FONTCONFIG
    // The engine keeps the first configuration made: a second reader in the meantime reads
    // its own and drops it, so nothing waits on a lock here.
    reader_ = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp() {
    if (reader_.joinable())
        reader_.join();
}

} // namespace quillon

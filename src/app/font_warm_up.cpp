#include "app/font_warm_up.h"

#ifdef QUILLON_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillon {

FontWarmUp::FontWarmUp() {
#ifdef QUILLON_HAS_FONTCONFIG
    // The engine keeps the first configuration made: a second reader in the meantime would
    // read its own and drop it, which is why the window waits for this one (Wait).
    reader_ = std::thread([] { FcInit(); });
#endif
}

void FontWarmUp::Wait() {
    if (reader_.joinable())
        reader_.join();
}

FontWarmUp::~FontWarmUp() {
    Wait();
}

} // namespace quillon

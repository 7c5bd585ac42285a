// The image readers Qt loads on the first picture it reads, loaded on a second core while the
// window is being made. The window's first picture read is the menu bar's own, and loading
// every reader there, each a library of its own, would hold up the menu bar by milliseconds.
#pragma once

#include <thread>

namespace quillon {

class ImageReadersWarmUp {
  public:
    // Starts the loading; made once the application object stands.
    ImageReadersWarmUp();
    // Waits for the loading to end, before the application object goes.
    ~ImageReadersWarmUp();
    ImageReadersWarmUp(const ImageReadersWarmUp&) = delete;
    ImageReadersWarmUp& operator=(const ImageReadersWarmUp&) = delete;

  private:
    std::thread loader_;
};

} // namespace quillon

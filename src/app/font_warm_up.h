// The desktop's font configuration, read on a second core while the application connects to
// the display. Reading it takes several milliseconds, and the window's first text would
// otherwise wait for it on the main thread.
#pragma once

#include <thread>

namespace quillon {

class FontWarmUp {
  public:
    // Starts the reading; made before the application object, which reads it again only
    // when this one has not finished.
    FontWarmUp();
    // Waits for the reading, long over by the time the window is shown.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

  private:
    std::thread reader_;
};

} // namespace quillon

// The desktop's font configuration, read on a second core while the application connects to
// the display. Reading it takes several milliseconds, and the window's first text would
// otherwise wait for it on the main thread.
#pragma once

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {

class FontWarmUp {
  public:
    // Starts the reading; made before the application object.
    FontWarmUp();
    // Waits for the reading to end; called before the window's first text is measured, which
    // would otherwise read the whole configuration a second time beside this reading rather
    // than wait for the rest of it. With the application made, the window's families that are
    // not installed are then known to the font database by the face fontconfig gives them.
    void Wait();
    // Waits for the threads to end: before a program that ends early ends, and before the
    // application object goes (the second thread measures a font of it).
    void Join();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

  private:
    std::thread reader_;
    // Measures the application font once the application stands (Wait).
    std::thread fallbacks_;
    // A family the window names, and the installed family fontconfig gives it.
    std::vector<std::pair<std::string, std::string>> faces_;
    bool named_ = false;
};

} // namespace quillon

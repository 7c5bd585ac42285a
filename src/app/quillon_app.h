// quillon_app: QuillonApp, the program: the shared values, the prompts and the seven windows,
// created in order and kept until the end.
#pragma once

#include "app/app_services.h"

#include <memory>

namespace quillon {

class TForm1;

class QuillonApp : public AppServices {
  public:
    QuillonApp(UserPrompts& prompts, AppEnvironment environment);
    ~QuillonApp() override;

    std::unique_ptr<TForm1> Form1;

    bool ReportError(const std::exception& error) override;
    bool ReportErrorText(const QString& text) override;
    bool EndRequested() const { return endRequested_; }

    // Ends the program as closing the main window does, for an end that does not come from
    // the window (the session ending); an error in writing the settings is not shown.
    void EndSession();

  private:
    bool endRequested_ = false;
};

} // namespace quillon

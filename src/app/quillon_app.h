// quillon_app: QuillonApp, the program: the shared values, the prompts and the seven windows,
// the main window first and the others as each is first opened, all kept until the end.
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

    TForm2* Form2() override;
    TAboutbox* Aboutbox() override;
    TForm3* Form3() override;
    Thelp* help() override;
    Tupdate1* update1() override;
    TForm4* Form4() override;

    bool ReportError(const std::exception& error) override;
    bool ReportErrorText(const QString& text) override;
    bool EndRequested() const { return endRequested_; }

    // Ends the program as closing the main window does, for an end that does not come from
    // the window (the session ending); an error in writing the settings is not shown.
    void EndSession();

  private:
    bool endRequested_ = false;
    // The values as start-up left them: a settings dialog shows these when first opened, as it
    // would have had it been made at start.
    SharedValues valuesAtStart_;
    TForm2* form2_ = nullptr;
    TAboutbox* aboutbox_ = nullptr;
    TForm3* form3_ = nullptr;
    Thelp* help_ = nullptr;
    Tupdate1* update1_ = nullptr;
    TForm4* form4_ = nullptr;
};

} // namespace quillon

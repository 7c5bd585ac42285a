// The program: the shared values, the prompts and the seven windows, created in order and kept
// until the end.
#pragma once

#include "common/shared_values.h"

#include <QString>

#include <exception>
#include <memory>

namespace quillon {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TAboutbox;
class Thelp;
class Tupdate1;
class UserPrompts;

struct AppEnvironment {
    QString exeFolder;    // the running program's folder
    QString settingsPath; // the settings file to read at start and write at exit
    // The bank named on the command line, opened instead of the one used last; empty for none.
    QString bankFromCommandLine;
};

class QuillonApp {
  public:
    QuillonApp(UserPrompts& prompts, AppEnvironment environment);
    ~QuillonApp();

    QuillonApp(const QuillonApp&) = delete;
    QuillonApp& operator=(const QuillonApp&) = delete;

    SharedValues values;
    UserPrompts& prompts;
    AppEnvironment environment;

    std::unique_ptr<TForm1> Form1;
    TForm2* Form2 = nullptr;
    TAboutbox* Aboutbox = nullptr;
    TForm3* Form3 = nullptr;
    Thelp* help = nullptr;
    Tupdate1* update1 = nullptr;
    TForm4* Form4 = nullptr;

    // Shows a file or number error; returns false when the user chose to end the program.
    bool ReportError(const std::exception& error);
    bool ReportErrorText(const QString& text);
    bool EndRequested() const { return endRequested_; }

    // Ends the program as closing the main window does, for an end that does not come from
    // the window (the session ending); an error in writing the settings is not shown.
    void EndSession();

    // The text shown for an error.
    static QString ErrorText(const std::exception& error);

  private:
    bool endRequested_ = false;
};

} // namespace quillon

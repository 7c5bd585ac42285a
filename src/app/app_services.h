// app_services: AppServices, what the main window needs of the program: the shared values, the
// prompts, where the program runs, the six other windows and the error box. The program
// (QuillonApp) provides it and owns the windows; the main window reads it and never reaches
// for the program itself.
#pragma once

#include "common/shared_values.h"

#include <QString>

#include <exception>

namespace quillon {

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
    // The bank (or class) named on the command line, opened instead of the one used last;
    // empty for none.
    QString bankFromCommandLine;
};

class AppServices {
  public:
    AppServices(UserPrompts& p, AppEnvironment env)
        : prompts(p), environment(std::move(env)) {}
    virtual ~AppServices() = default;

    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    SharedValues values;
    UserPrompts& prompts;
    AppEnvironment environment;

    // The six other windows, each made the first time it is asked for: none shows at start,
    // and making them there would hold up the main window's first appearance.
    virtual TForm2* Form2() = 0;
    virtual TAboutbox* Aboutbox() = 0;
    virtual TForm3* Form3() = 0;
    virtual Thelp* help() = 0;
    virtual Tupdate1* update1() = 0;
    virtual TForm4* Form4() = 0;

    // Shows a file or number error; returns false when the user chose to end the program.
    virtual bool ReportError(const std::exception& error) = 0;
    virtual bool ReportErrorText(const QString& text) = 0;

    // The text shown for an error.
    static QString ErrorText(const std::exception& error);
};

} // namespace quillon

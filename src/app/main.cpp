#include "app/command_line.h"
#include "app/font_warm_up.h"
#include "app/image_readers_warm_up.h"
#include "app/main_window.h"
#include "app/quillon_app.h"
#include "app/session_end.h"
#include "settings/settings_file.h"
#include "widgets/user_prompts.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>

#include <exception>

namespace {

// Last line of defence: an error that escapes a handler is shown instead of ending the program.
class QuillonApplication : public QApplication {
  public:
    using QApplication::QApplication;
    quillon::QuillonApp* app = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (app && !app->ReportError(e))
                exit(1);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    quillon::AnswerHelpOrVersion(argc, argv);
    quillon::FontWarmUp fonts;
    QuillonApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    const quillon::CommandLine commandLine =
        quillon::ParseCommandLine(application, [&fonts] { fonts.Join(); });
    // After the command line, which may end the program at once.
    const quillon::ImageReadersWarmUp imageReaders;
    // Lets desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quillon"));

    // Before the windows, so that a session ending during start-up is not lost.
    quillon::SessionEnd sessionEnd;
    quillon::QtUserPrompts prompts;
    quillon::AppEnvironment environment;
    environment.exeFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    environment.settingsPath =
        QString::fromStdString(quillon::SettingsFilePath(environment.exeFolder.toStdString()));
    environment.bankFromCommandLine = commandLine.bankPath;

    fonts.Wait();
    // Gone before the application object, whichever way the program ends from here.
    const auto fontsDone = qScopeGuard([&fonts] { fonts.Join(); });
    quillon::QuillonApp app(prompts, environment);
    application.app = &app;
    if (app.EndRequested())
        return 1;
    sessionEnd.Attach(app);
    if (sessionEnd.Requested())
        return 0;
    app.Form1->showMaximized();
    const int rc = QApplication::exec();
    application.app = nullptr;
    return rc;
}

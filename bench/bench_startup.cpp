// Start-up: constructing and showing the main window, which reads the settings and reloads a
// 15-section bank of 2,000 comments, against a bare main window with one text box. Both run
// in this one process, alternately, after a warm-up, so fonts and styles are loaded for both;
// the main window with no bank to reload runs alongside for comparison. This measures building
// the widgets; what a teacher waits for is the cold start (cold_start.sh).
//   bench_startup [rounds]
#include "bank/section_area.h"
#include "app/quillon_app.h"
#include "support/scripted_prompts.h"
#include "app/main_window.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"

#include "qt_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

using namespace quillon;

namespace {

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double TimeBareWindow() {
    QElapsedTimer timer;
    timer.start();
    auto window = bench::MakeBareWindow();
    window->showMaximized();
    bench::Settle();
    const double ms = Ms(timer);
    window.reset();
    bench::Settle();
    return ms;
}

// A start-up that showed a box or lost the bank would measure the wrong thing.
void CheckStarted(const QuillonApp& app, const ScriptedPrompts& prompts, bool withBank) {
    const bool loaded =
        app.Form1->Sections->TabControl1->Count() == 15 && app.Form1->Sections->LineCount(14) > 0;
    if (!prompts.ShownList().isEmpty() || loaded != withBank) {
        std::fprintf(stderr, "bench_startup: the program did not start as expected\n");
        std::exit(2);
    }
}

double TimeMainWindow(const AppEnvironment& environment, bool withBank) {
    ScriptedPrompts prompts;
    QElapsedTimer timer;
    timer.start();
    auto app = std::make_unique<QuillonApp>(prompts, environment);
    app->Form1->showMaximized();
    bench::Settle();
    const double ms = Ms(timer);
    CheckStarted(*app, prompts, withBank);
    app.reset();
    bench::Settle();
    return ms;
}

AppEnvironment Environment(const QTemporaryDir& dir, bool withBank) {
    AppEnvironment environment;
    environment.exeFolder = dir.path();
    environment.settingsPath = dir.filePath(QString::fromLatin1(kSettingsFileName));
    if (withBank)
        bench::WriteStartupFixture(dir.path().toStdString());
    return environment;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    QTemporaryDir bankDir, emptyDir;
    const AppEnvironment withBank = Environment(bankDir, true);
    const AppEnvironment noBank = Environment(emptyDir, false);

    for (int i = 0; i < 3; ++i) {
        TimeBareWindow();
        TimeMainWindow(withBank, true);
        TimeMainWindow(noBank, false);
    }
    std::vector<double> bare, real, empty;
    for (int i = 0; i < rounds; ++i) {
        // Rotating the order keeps drift from favouring any of the three.
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0:
                bare.push_back(TimeBareWindow());
                break;
            case 1:
                real.push_back(TimeMainWindow(withBank, true));
                break;
            default:
                empty.push_back(TimeMainWindow(noBank, false));
                break;
            }
        }
    }
    bench::PrintMetric("startup_bare", bench::Median(bare), "ms");
    bench::PrintMetric("startup_quillon", bench::Median(real), "ms");
    bench::PrintMetric("startup_quillon_nobank", bench::Median(empty), "ms");
    return 0;
}

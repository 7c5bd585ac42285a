// Pictures of the windows under the palettes of tests/support/palettes.h, to look at by eye:
//   palette_shots FOLDER
// writes FOLDER/<palette>-<window>.png for the light, dark and high-contrast palettes. Run it on
// a real display (Xvfb will do); the program itself has no way to be given a palette.
#include "app/quillon_app.h"
#include "app/main_window.h"
#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "info/about_box.h"
#include "info/update_dialog.h"
#include "settings/preferences_dialog.h"
#include "settings/shortcut_words_dialog.h"
#include "settings/options_dialog.h"
#include "settings/colours_dialog.h"

#include "support/app_fixture.h"
#include "support/palettes.h"
#include "support/window_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>

using namespace quillon;
using namespace quillon::test;

namespace {

// Shows the window, then has it paint itself into a pixmap and writes that; the .png suffix in the
// path picks the format. The window is left showing, so hiding it is up to the caller.
bool Save(QWidget* window, const QString& path) {
    window->show();
    window->raise();
    // Runs the event loop for 300 ms so pending layout, polish and paint events are handled before
    // the grab.
    QTest::qWait(300);
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Fusion draws its controls from the QPalette, where a native style may take colours from the
    // platform instead.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Checked after QApplication is built, because that removes Qt's own options from argc:
    // "-platform xcb shots" still leaves 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: palette_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists. A failure here doesn't stop the run,
    // but it makes the exit status 1.
    bool all = QDir().mkpath(folder.path());
    for (const char* name : {"light", "dark", "contrast", "contrast-light"}) {
        // Set before the fixture and its windows exist, so they are built under this palette; each
        // pass gets a fresh fixture.
        QApplication::setPalette(PaletteNamed(QString::fromLatin1(name)));
        AppFixture f;
        const QString bank = f.WriteFile(
            "science.qbk", "// Year 8 science\r\nAttitude\r\n# listens well in class.\r\n"
                           "~ work is always neat.\r\n# asks good questions.\r\n\"\r\n"
                           "Practical work\r\n# handles the equipment safely.\r\n\"\r\n");
        // The settings name the bank by the path WriteFile returned, so the bank is written first,
        // and both before Start.
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
        TForm1& w = f.Start();
        w.resize(1100, 720);
        SetStudent(w, QStringLiteral("Ann"), Gender::Female);
        w.Report->Memo1->setPlainText(QStringLiteral("Ann listens well in class. Her work is "
                                                     "always neat."));
        w.ClassList->MenuItem18Click();
        const QString prefix = QString::fromLatin1(name) + QLatin1Char('-');
        // Save stands left of && so that it still runs after an earlier failure; the first pass
        // writes light-main.png.
        all = Save(&w, folder.filePath(prefix + "main.png")) && all;
        const std::pair<QDialog*, const char*> dialogs[] = {
            {f.app->Form2(), "shortcuts"}, {f.app->Form3(), "options"},
            {f.app->Form4(), "colours"},   {f.app->Aboutbox(), "about"},
            {f.app->update1(), "update"},  {w.PreferencesWindow(), "preferences"}};
        for (const auto& [dialog, file] : dialogs) {
            all = Save(dialog, folder.filePath(prefix + file + ".png")) && all;
            dialog->hide();
        }
        w.close();
    }
    return all ? 0 : 1;
}

/*
 * Builds the main window, then the dialogs that take it as parent, and handles error boxes and the
 * end of a session. A wish to end, given in an error box, is kept in endRequested_; EndSession
 * writes the settings before it stops the event loops.
 */
#include "app/quillon_app.h"

#include "app/main_window.h"
#include "common/error_text.h"
#include "compose/student_panel.h"
#include "info/about_box.h"
#include "info/help_window.h"
#include "info/update_dialog.h"
#include "settings/colours_dialog.h"
#include "settings/options_dialog.h"
#include "settings/shortcut_words_dialog.h"
#include "widgets/user_prompts.h"

#include <QCoreApplication>

namespace quillon {

QuillonApp::QuillonApp(UserPrompts& p, AppEnvironment env) : AppServices(p, std::move(env)) {
    // The settings dialogs fill their controls from the values the main window has just read.
    Form1 = std::make_unique<TForm1>(*this);
    Form2 = new TForm2(values, Form1.get());
    Form1->Student->SetShortcutDialog(Form2);
    Aboutbox = new TAboutbox(prompts, Form1.get());
    Form3 = new TForm3(values, prompts, Form1.get());
    help = new Thelp(Form1.get());
    update1 = new Tupdate1(prompts, Form1.get());
    Form4 = new TForm4(values, prompts, Form1.get());
}

// Defaulted here because unique_ptr needs the complete TForm1 to delete it, and the header only
// forward-declares it.
QuillonApp::~QuillonApp() = default;

QString AppServices::ErrorText(const std::exception& error) {
    return quillon::ErrorText(error);
}

bool QuillonApp::ReportError(const std::exception& error) {
    return ReportErrorText(ErrorText(error));
}

bool QuillonApp::ReportErrorText(const QString& text) {
    // Form1 is still empty while the TForm1 constructor runs, so an error box then has no parent.
    QWidget* parent = Form1 ? Form1.get() : nullptr;
    if (!prompts.Error(parent, text))
        endRequested_ = true;
    // Once the user has chosen to end, later errors return false too, whatever their own box
    // answers.
    return !endRequested_;
}

void QuillonApp::EndSession() {
    if (Form1) {
        Form1->WriteSettingsAtEnd(false);
        Form1->close();
    }
    // Leaves every event loop, a modal box's included.
    QCoreApplication::exit(0);
}

} // namespace quillon

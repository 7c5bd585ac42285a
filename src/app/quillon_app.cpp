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
    Form1 = std::make_unique<TForm1>(*this);
    valuesAtStart_ = values;
    Form1->Student->SetShortcutDialog([this] { return Form2(); });
}

TForm2* QuillonApp::Form2() {
    if (!form2_)
        form2_ = new TForm2(values, valuesAtStart_.shortcuts, Form1.get());
    return form2_;
}

TAboutbox* QuillonApp::Aboutbox() {
    if (!aboutbox_)
        aboutbox_ = new TAboutbox(prompts, Form1.get());
    return aboutbox_;
}

TForm3* QuillonApp::Form3() {
    if (!form3_)
        form3_ = new TForm3(values, valuesAtStart_.options, prompts, Form1.get());
    return form3_;
}

Thelp* QuillonApp::help() {
    if (!help_)
        help_ = new Thelp(Form1.get());
    return help_;
}

Tupdate1* QuillonApp::update1() {
    if (!update1_)
        update1_ = new Tupdate1(prompts, Form1.get());
    return update1_;
}

TForm4* QuillonApp::Form4() {
    if (!form4_)
        form4_ = new TForm4(values, valuesAtStart_.colours, prompts, Form1.get());
    return form4_;
}

QuillonApp::~QuillonApp() = default;

QString AppServices::ErrorText(const std::exception& error) {
    return quillon::ErrorText(error);
}

bool QuillonApp::ReportError(const std::exception& error) {
    return ReportErrorText(ErrorText(error));
}

bool QuillonApp::ReportErrorText(const QString& text) {
    QWidget* parent = Form1 ? Form1.get() : nullptr;
    if (!prompts.Error(parent, text))
        endRequested_ = true;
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

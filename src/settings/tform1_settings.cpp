// The main window's settings commands: shortcut words, options, colours, font, Reset All.
#include "app/colour.h"
#include "app/quillon_app.h"
#include "app/tform1.h"
#include "app/user_prompts.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "settings/change_lang.h"
#include "settings/tform2.h"
#include "settings/tform3.h"
#include "settings/tform4.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quillon {

void TForm1::BitBtn4Click() {
    // However the dialog closed, the key lines show the table as it now stands.
    Prompts().RunModal(App().Form2);
    FillKeyLines();
}

namespace {

bool SameFace(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && a.weight() == b.weight() &&
           a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

} // namespace

void TForm1::MenuItem2Click() {
    // The dialog opens on the face the box really shows: a stored name such as "arial" may
    // stand for another family here, which the dialog's list would not find. Confirming that
    // face unchanged keeps the font as it was, stored name included.
    const QFont current = Memo1->font();
    const QFontInfo real(current);
    QFont shown = current;
    shown.setFamily(real.family());
    shown.setPointSize(real.pointSize());
    // This platform's font dialog offers no colour, so the report text keeps its colour.
    const std::optional<QFont> font = Prompts().PickFont(this, shown);
    if (font && !SameFace(*font, shown))
        Memo1->setFont(*font);
}

void TForm1::MenuItem17Click() {
    Prompts().RunModal(App().Form3);
}

void TForm1::MenuItem20Click() {
    // Even after Cancel the colours in force are put back on the views and the report box.
    Prompts().RunModal(App().Form4);
    ApplyColourSet();
}

void TForm1::MenuItem22Click() {
    if (!Prompts().Question(this, tr("Quillon"),
                            tr("This will reset all defaults back to their original state, clear "
                               "all comments etc, so are you sure?")))
        return;
    SharedValues& v = Values();
    v.shortcuts = ShortcutTable::Defaults();
    v.options.extraSpace = kExtraSpaceOff;
    v.options.jumpForward = false;
    v.options.singleSexGroup = false;
    Memo1->clear();
    // A tab change like the user's: with no name or gender it shows its message first.
    SetTabIndex(1);
    TabControl1->RemoveAllTabs();
    Edit1->clear();
    SetGender(Gender::None);
    SynEdit[0]->SetText(StartText());
    for (int k = 1; k < kSectionViews; ++k)
        SynEdit[k]->hide();
    SynEdit[0]->show();
    v.colours = ColourSet{};
    ApplyColourSet();
    // The font of the program's start comes back whole, its colour included.
    Memo1->setFont(StartupReportFont);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, ToQColor(StartupReportFontColour));
    Memo1->setPalette(p);
    ReportFontColour = StartupReportFontColour;
    v.lastBankPath = kNoBankPath;
}

} // namespace quillon

// The main window's help menu.
#include "app/quillon_app.h"
#include "app/tform1.h"
#include "app/user_prompts.h"
#include "info/aboutbox.h"
#include "info/help.h"
#include "info/upgrade.h"
#include "info/web_addresses.h"

#include <QUrl>

namespace quillon {

void TForm1::MenuItem11Click() {
    Prompts().RunModal(App().help);
}

void TForm1::MenuItem12Click() {
    Prompts().RunModal(App().update1);
}

void TForm1::MenuItem16Click() {
    Prompts().RunModal(App().Aboutbox);
}

// Whether the browser opens is not looked at: a failure shows nothing.
void TForm1::MenuItem5Click() {
    Prompts().OpenUrl(QUrl(GuidePageAddress()));
}

void TForm1::MenuItem14Click() {
    Prompts().OpenUrl(QUrl(HomePageAddress()));
}

void TForm1::MenuItem15Click() {
    Prompts().OpenUrl(QUrl(CommentsPageAddress()));
}

} // namespace quillon

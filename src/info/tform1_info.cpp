// The main window's help menu.
#include "app/tform1.h"

namespace quillon {

void TForm1::MenuItem11Click() {}
void TForm1::MenuItem12Click() {}
void TForm1::MenuItem5Click() {}
void TForm1::MenuItem14Click() {}
void TForm1::MenuItem15Click() {}
void TForm1::MenuItem16Click() {}

} // namespace quillon

// The main window's settings commands: shortcut words, options, colours, font, Reset All.
#include "app/tform1.h"

namespace quillon {

void TForm1::BitBtn4Click() {}
void TForm1::MenuItem2Click() {}
void TForm1::MenuItem17Click() {}
void TForm1::MenuItem20Click() {}
void TForm1::MenuItem22Click() {}

} // namespace quillon

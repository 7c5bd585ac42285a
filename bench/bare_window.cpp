// The floor of the memory benchmark: a bare main window with one text box, shown as the
// program shows its own window.
#include "qt_bench.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    auto window = quillon::bench::MakeBareWindow();
    window->showMaximized();
    return QApplication::exec();
}

// What the small fixed-layout windows share: the program's icon, a font whose widths the
// fixed places were laid out for, and a client area that cannot be resized.
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>

namespace quillon {

// One icon shared by every window: each new one would read and check the picture again, a
// noticeable part of the start with seven windows made then. It holds the program's drawing
// at the sizes the window system is given for a drawing.
QIcon ProgramIcon();
inline constexpr int kProgramIconSizes[] = {16, 32, 64, 128};

// The program's drawing itself, for a picture at any other size.
QIcon ProgramDrawing();

// Arial (or a font with its metrics) at 12 px: the platform's own font may be wider and would
// cut captions at the fixed places.
inline QFont DialogFont() {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(12);
    return f;
}

inline void PrepareFixedDialog(QDialog* dialog, const QString& name, const QString& title,
                               int clientWidth, int clientHeight) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowIcon(ProgramIcon());
    dialog->setFont(DialogFont());
    dialog->setFixedSize(clientWidth, clientHeight);
}

} // namespace quillon

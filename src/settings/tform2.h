/*
 * Declares the Change Shortcuts dialog, whose constructor takes the shared values.
 */
#pragma once

#include <QDialog>

namespace quillon {

struct SharedValues;
class UserPrompts;

// "Change Shortcuts"
class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(SharedValues& values, QWidget* parent);
};

} // namespace quillon

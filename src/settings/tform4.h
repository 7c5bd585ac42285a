/*
 * Declares the Colour Changer dialog, constructed with the shared values and prompts.
 */
#pragma once

#include <QDialog>

namespace quillon {

struct SharedValues;
class UserPrompts;

// "Colour Changer"
class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(SharedValues& values, UserPrompts& prompts, QWidget* parent);
};

} // namespace quillon

/*
 * Declares the Options dialog, constructed with the shared values and the prompts.
 */
#pragma once

#include <QDialog>

namespace quillon {

struct SharedValues;
class UserPrompts;

// "Options"
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(SharedValues& values, UserPrompts& prompts, QWidget* parent);
};

} // namespace quillon

#pragma once

#include <QDialog>

namespace quillon {

struct SharedValues;
class UserPrompts;

// "Help"
class Thelp : public QDialog {
    Q_OBJECT
public:
    Thelp(QWidget* parent);
};

} // namespace quillon

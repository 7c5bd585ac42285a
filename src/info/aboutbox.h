#pragma once

#include <QDialog>

namespace quillon {

struct SharedValues;
class UserPrompts;

// "About this Program"
class TAboutbox : public QDialog {
    Q_OBJECT
public:
    TAboutbox(UserPrompts& prompts, QWidget* parent);
};

} // namespace quillon

/*
 * Declares the upgrade dialog, built from a prompts object and a parent.
 */
#pragma once

#include <QDialog>

namespace quillon {

struct SharedValues;
class UserPrompts;

// "Upgrade Information"
class Tupdate1 : public QDialog {
    Q_OBJECT
public:
    Tupdate1(UserPrompts& prompts, QWidget* parent);
};

} // namespace quillon

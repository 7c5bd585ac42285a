// Running a dialog in a test as a modal run would: shows it, takes the steps, and reports how it
// closed; a dialog the steps leave open is closed by its close box.
#pragma once

#include "support/scripted_prompts.h"

#include <QDialog>

#include <functional>

namespace quillon::test {

template <typename Dialog> ScriptedPrompts::ModalAction Modal(std::function<void(Dialog*)> steps) {
    return [steps](QDialog* d) {
        auto* dialog = qobject_cast<Dialog*>(d);
        if (!dialog)
            qFatal("unexpected window %s", qPrintable(d->objectName()));
        d->show();
        steps(dialog);
        if (d->isVisible())
            d->reject();
        return d->result();
    };
}

} // namespace quillon::test

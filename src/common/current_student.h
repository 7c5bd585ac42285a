// The student the report is for, as the student panel shows it: the one piece of state every
// panel reads (the first section's guard, the expansion, the report log, the class list).
#pragma once

#include "common/types.h"

#include <QString>

namespace quillon {

class CurrentStudent {
  public:
    virtual ~CurrentStudent() = default;
    virtual QString Name() const = 0;
    virtual Gender CurrentGender() const = 0;
    virtual void SetName(const QString& name) = 0;
    virtual void SetGender(Gender gender) = 0;
    // Whether They is among the genders offered; a class list's x selects it only then.
    virtual bool TheyOffered() const { return false; }

    bool Complete() const { return !Name().isEmpty() && CurrentGender() != Gender::None; }
};

} // namespace quillon

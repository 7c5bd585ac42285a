// The settings that the 25-line settings file does not hold, kept in quillon.ini by feature.
#pragma once

#include "common/types.h"
#include "compose/length_status.h"

#include <QString>

class QSettings;

namespace quillon {

inline constexpr int kMostLengthLimit = 1000000;

// The keys a feature writes on its own as the teacher changes it (the spelling menu's language);
// every reading goes through Preferences::Load.
inline const QString kCheckAsYouTypeKey = QStringLiteral("spelling/check_as_you_type");
inline const QString kLanguageKey = QStringLiteral("spelling/language");

struct Preferences {
    // [composing]
    bool offerThey = false;
    TheyWords theyWords;
    int lengthLimit = 0; // none
    LengthUnit lengthUnit = LengthUnit::Characters;
    bool nameCheck = true; // asks only when a class list is present
    // [spelling]
    bool checkAsYouType = true; // only while a dictionary is installed
    QString spellingLanguage;   // empty: British English when installed, else the first found

    // What the file holds; a key missing or not readable as its kind keeps its default. The one
    // reading of these keys: whatever acts on one takes it from here.
    static Preferences Load(QSettings& ini);
    // Every key, written when the settings object syncs.
    void Save(QSettings& ini) const;

    bool operator==(const Preferences& o) const;
    bool operator!=(const Preferences& o) const { return !(*this == o); }
};

} // namespace quillon

// Copying between the settings file's record and the values the windows share: the one place
// that knows which line feeds which value.
#pragma once

#include "common/shared_values.h"
#include "settings/settings_file.h"

#include <string>

namespace quillon {

// The record to write: the shared values, the bank path to store and the report font.
SettingsRecord RecordOf(const SharedValues& values, const std::string& storedBankPath,
                        const ReportFontSettings& font);

// The record's values into the shared ones; the bank path it names goes to storedBankPath.
void TakeOver(SharedValues& values, std::string& storedBankPath, const SettingsRecord& record);

// Reset All: the words, options and colours of a new settings file, and no bank.
void ResetToDefaults(SharedValues& values);

} // namespace quillon

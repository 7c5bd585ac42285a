/*
 * Copies field by field in both directions: RecordOf and TakeOver mirror each other, so a new
 * setting needs a line in each.
 */
#include "settings/settings_values.h"

namespace quillon {

SettingsRecord RecordOf(const SharedValues& v, const std::string& storedBankPath,
                        const ReportFontSettings& font) {
    SettingsRecord r;
    r.shortcuts = v.shortcuts;
    r.extraSpace = v.options.extraSpace;
    r.jumpForward = v.options.jumpForward;
    r.singleSexGroup = v.options.singleSexGroup;
    r.bankPath = storedBankPath;
    r.font = font;
    r.colours = v.colours;
    return r;
}

// The record's font is not copied; a caller that wants it reads r.font itself.
void TakeOver(SharedValues& v, std::string& storedBankPath, const SettingsRecord& r) {
    v.shortcuts = r.shortcuts;
    v.options.extraSpace = r.extraSpace;
    v.options.jumpForward = r.jumpForward;
    v.options.singleSexGroup = r.singleSexGroup;
    storedBankPath = r.bankPath;
    v.colours = r.colours;
}

void ResetToDefaults(SharedValues& v) {
    std::string bankPath;
    // TakeOver hands the path out separately, so it is stored below.
    TakeOver(v, bankPath, SettingsRecord::Defaults());
    v.lastBankPath = bankPath;
}

} // namespace quillon

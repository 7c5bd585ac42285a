// A cell of an exported spreadsheet made safe to open (the CSV export itself is in src/export).
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// A text cell made safe for a spreadsheet: one starting with = + - @ (or a tab or CR) would be
// taken for a formula, so it gets a leading apostrophe, which spreadsheets show as text.
std::string GuardFormula(std::string_view cell);

} // namespace quillon

// A cell of comma-separated text as it is written: quoted where it must be, and made safe for a
// spreadsheet to open. Shared by the class list import's tools and the CSV export.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// One field, quoted when it holds the separator, a quote, CR or LF; also when it holds a
// comma, semicolon or tab, so that a spreadsheet splitting on another of them keeps it whole.
void AppendCsvField(std::string& out, std::string_view field, char separator = ',');

// A text cell made safe for a spreadsheet: one starting with = + - @ (or a tab or CR) would be
// taken for a formula, so it gets a leading apostrophe, which spreadsheets show as text.
std::string GuardFormula(std::string_view cell);

} // namespace quillon

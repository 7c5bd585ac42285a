// The class's reports as CSV for a spreadsheet: one row per student.
#pragma once

#include "workbook/class_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A text cell made safe for a spreadsheet: one starting with = + - @ (or a tab or CR) would be
// taken for a formula, so it gets a leading apostrophe, which spreadsheets show as text.
std::string GuardFormula(std::string_view cell);

// UTF-8 with a byte-order mark (so spreadsheets read accents), CR LF line ends, a heading row
// and the columns Name, Gender, Status, Words, Characters, Report; the counts are those saved
// with each report.
std::string FormatReportsCsv(const std::vector<MemberReport>& rows);

// Written atomically; throws IoError.
void ExportReportsCsv(const std::string& path, const std::vector<MemberReport>& rows);

} // namespace quillon

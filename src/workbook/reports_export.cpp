/*
 * Builds the whole CSV text in memory and only then hands it to the atomic file write. Names and
 * report texts pass the formula guard and then CSV quoting, while the other columns are appended
 * as they are.
 */
#include "workbook/reports_export.h"

#include "common/file_io.h"
#include "workbook/csv.h"

namespace quillon {

namespace {

bool LooksLikeFormula(std::string_view cell) {
    if (cell.empty())
        return false;
    switch (cell[0]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// Without a copy for the usual cell that needs no guard.
void AppendTextCell(std::string& out, std::string_view cell) {
    if (LooksLikeFormula(cell))
        AppendCsvField(out, GuardFormula(cell));
    else
        AppendCsvField(out, cell);
}

} // namespace

// For example, "-5" comes back as "'-5" and "Amy" unchanged.
std::string GuardFormula(std::string_view cell) {
    return LooksLikeFormula(cell) ? "'" + std::string(cell) : std::string(cell);
}

std::string FormatReportsCsv(const std::vector<MemberReport>& rows) {
    std::string out = "\xEF\xBB\xBF";
    std::size_t bytes = 0;
    for (const MemberReport& row : rows)
        bytes += row.student.name.size() + row.report.text.size() + 40;
    // An estimate to save reallocations: one row with 400 bytes of name and text counts as 440, so
    // 3 + 64 + 440 + 27 = 534 bytes are reserved. A low guess only costs a reallocation.
    out.reserve(out.size() + 64 + bytes + bytes / 16);
    out.append("Name,Gender,Status,Words,Characters,Report\r\n");
    for (const MemberReport& row : rows) {
        AppendTextCell(out, row.student.name);
        out.push_back(',');
        // Written without quoting, so the gender and status texts must hold no comma, quote or
        // line break.
        out.append(GenderLetterText(row.student.gender));
        out.push_back(',');
        out.append(ReportStatusText(row.report.status));
        out.push_back(',');
        out.append(std::to_string(row.report.words));
        out.push_back(',');
        out.append(std::to_string(row.report.characters));
        out.push_back(',');
        AppendTextCell(out, row.report.text);
        out.append("\r\n");
    }
    return out;
}

void ExportReportsCsv(const std::string& path, const std::vector<MemberReport>& rows) {
    WriteFileAtomically(path, FormatReportsCsv(rows));
}

} // namespace quillon

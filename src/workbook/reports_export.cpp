#include "workbook/reports_export.h"

#include "common/file_io.h"
#include "compose/report.h"
#include "workbook/csv.h"

namespace quillon {

std::string GuardFormula(std::string_view cell) {
    if (!cell.empty()) {
        switch (cell[0]) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return "'" + std::string(cell);
        default:
            break;
        }
    }
    return std::string(cell);
}

std::string FormatReportsCsv(const std::vector<MemberReport>& rows) {
    std::string out = "\xEF\xBB\xBF";
    std::size_t bytes = 0;
    for (const MemberReport& row : rows)
        bytes += row.student.name.size() + row.report.text.size() + 40;
    out.reserve(out.size() + 64 + bytes + bytes / 16);
    out.append("Name,Gender,Status,Words,Characters,Report\r\n");
    for (const MemberReport& row : rows) {
        const std::string& text = row.report.text;
        AppendCsvField(out, GuardFormula(row.student.name));
        out.push_back(',');
        out.append(GenderLetterText(row.student.gender));
        out.push_back(',');
        out.append(ReportStatusText(row.report.status));
        out.push_back(',');
        out.append(std::to_string(CountWords(text)));
        out.push_back(',');
        out.append(std::to_string(CountCharacters(text)));
        out.push_back(',');
        AppendCsvField(out, GuardFormula(text));
        out.append("\r\n");
    }
    return out;
}

void ExportReportsCsv(const std::string& path, const std::vector<MemberReport>& rows) {
    WriteFileAtomically(path, FormatReportsCsv(rows));
}

} // namespace quillon

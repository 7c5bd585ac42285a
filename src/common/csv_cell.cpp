#include "common/csv_cell.h"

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

} // namespace

void AppendCsvField(std::string& out, std::string_view field, char separator) {
    // Each byte looked for through the whole field at once (memchr), the likeliest first:
    // reports are long, and exporting a class runs this over all of them.
    const auto has = [field](char c) { return field.find(c) != std::string_view::npos; };
    const bool quote = has(separator) || has('\n') || has('"') || has('\r') ||
                       ((separator == ',' || separator == ';' || separator == '\t') &&
                        (has(',') || has(';') || has('\t')));
    if (!quote) {
        out.append(field);
        return;
    }
    // Runs between quotes are copied whole: a report is long, and its quotes are few.
    out.push_back('"');
    for (std::size_t from = 0;;) {
        const std::size_t q = field.find('"', from);
        if (q == std::string_view::npos) {
            out.append(field.substr(from));
            break;
        }
        out.append(field.substr(from, q + 1 - from));
        out.push_back('"');
        from = q + 1;
    }
    out.push_back('"');
}

std::string GuardFormula(std::string_view cell) {
    return LooksLikeFormula(cell) ? "'" + std::string(cell) : std::string(cell);
}

} // namespace quillon

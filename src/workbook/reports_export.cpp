/*
 * Copies a cell's text, putting an apostrophe in front when its first character could begin a
 * formula: "=A1" becomes "'=A1", while "a=1" stays unchanged.
 */
#include "workbook/reports_export.h"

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

std::string GuardFormula(std::string_view cell) {
    return LooksLikeFormula(cell) ? "'" + std::string(cell) : std::string(cell);
}

} // namespace quillon

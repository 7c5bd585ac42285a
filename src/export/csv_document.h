// The class as a spreadsheet: UTF-8 with a byte-order mark (so spreadsheets read accents), CR LF
// line ends, a heading row, then a row per student with the columns ID, Forename, Surname,
// Preferred name, Gender, Class, Subject, Teacher, Status, Words, Characters, Last change,
// Report, then every imported field any student has, in the order first met.
#pragma once

#include "export/class_document.h"

#include <QByteArray>
#include <QString>

namespace quillon {

// Text cells that a spreadsheet would run as a formula get a leading apostrophe (see
// GuardFormula).
QByteArray FormatClassCsv(const ClassDocument& document);

} // namespace quillon

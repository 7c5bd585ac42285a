// What the exports are given of the class open in the window: the class's heading and each
// student with their report (see export/class_document.h). The one place that knows both the
// class file and the exports.
#pragma once

#include "export/class_document.h"
#include "workbook/class_file.h"

#include <QString>

#include <vector>

namespace quillon {

// The class of this name with these students and reports, in their order. The name the class
// list gives is the full name; until the class keeps forename and surname apart, its last word
// is taken for the surname and the rest for the forename. The ID, preferred name, subject,
// teacher and date are left empty, and there are no imported fields.
ClassDocument ExportInput(const QString& className, const std::vector<MemberReport>& rows);

} // namespace quillon

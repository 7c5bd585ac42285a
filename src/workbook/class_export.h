// What the exports are given of the class open in the window: the class's heading and each
// student with their report (see export/class_document.h). The one place that knows both the
// class file and the exports.
#pragma once

#include "export/class_document.h"
#include "workbook/class_file.h"

#include <QString>

#include <vector>

namespace quillon {

// The heading of a class with these properties, named className (the name the window gives
// it, the file's name when the properties give none).
ClassHeading ExportHeading(const QString& className, const ClassProperties& properties);

// The class with this heading and these students and reports, in their order: each student's
// full name, record (ID, forename, surname, preferred name and imported fields) and report. A
// student with neither forename nor surname has the name's last word for the surname and the
// rest for the forename.
ClassDocument ExportInput(const ClassHeading& heading, const std::vector<MemberReport>& rows);
// The same for a class known only by its name.
ClassDocument ExportInput(const QString& className, const std::vector<MemberReport>& rows);

} // namespace quillon

#include "workbook/class_export.h"

namespace quillon {

ClassDocument ExportInput(const QString& className, const std::vector<MemberReport>& rows) {
    ClassDocument document;
    document.heading.className = className;
    document.students.reserve(rows.size());
    for (const MemberReport& row : rows) {
        ExportStudent& student = document.students.emplace_back();
        student.fullName = QString::fromStdString(row.student.name).simplified();
        const qsizetype space = student.fullName.lastIndexOf(QLatin1Char(' '));
        student.forename = space < 0 ? student.fullName : student.fullName.left(space);
        student.surname = space < 0 ? QString() : student.fullName.mid(space + 1);
        student.gender = QString::fromLatin1(GenderLetterText(row.student.gender));
        student.className = className;
        student.status = QString::fromLatin1(ReportStatusText(row.report.status));
        student.words = row.report.words;
        student.characters = row.report.characters;
        if (row.report.changed > 0)
            student.lastChange = QDateTime::fromSecsSinceEpoch(row.report.changed);
        student.report = QString::fromStdString(row.report.text);
    }
    return document;
}

} // namespace quillon

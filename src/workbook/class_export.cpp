/*
 * Turns a class's properties and its students' reports into the document the exports take,
 * converting UTF-8 std::string to QString on the way. The heading is made first and handed to
 * ExportInput, which adds one student per row in the given order and repeats the heading's class
 * name on each. Nothing is read from the class file here: the caller brings rows already loaded.
 */
#include "workbook/class_export.h"

namespace quillon {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

ClassHeading ExportHeading(const QString& className, const ClassProperties& properties) {
    ClassHeading heading;
    heading.className = className;
    heading.subject = Text(properties.subject);
    heading.teacher = Text(properties.teacher);
    // The term fills the heading's date as text.
    heading.date = Text(properties.term);
    return heading;
}

ClassDocument ExportInput(const ClassHeading& heading, const std::vector<MemberReport>& rows) {
    ClassDocument document;
    document.heading = heading;
    document.students.reserve(rows.size());
    for (const MemberReport& row : rows) {
        ExportStudent& student = document.students.emplace_back();
        const StudentRecord& record = row.student.record;
        student.fullName = Text(row.student.name).simplified();
        // Either part alone keeps the record as it stands, with the other left empty.
        if (record.forename.empty() && record.surname.empty()) {
            // With "Ann Lee Shaw" space is 7, giving "Ann Lee" and "Shaw"; "Ann" gives -1 and no
            // surname.
            const qsizetype space = student.fullName.lastIndexOf(QLatin1Char(' '));
            student.forename = space < 0 ? student.fullName : student.fullName.left(space);
            student.surname = space < 0 ? QString() : student.fullName.mid(space + 1);
        } else {
            student.forename = Text(record.forename);
            student.surname = Text(record.surname);
        }
        // A student known only by a class list line goes by the whole name, which is no
        // preferred forename to a school.
        if (Text(record.preferred).simplified() != student.fullName)
            student.preferred = Text(record.preferred);
        student.id = Text(record.schoolId);
        for (const auto& [name, value] : record.fields)
            student.fields.append({Text(name), Text(value)});
        student.gender = QString::fromLatin1(GenderLetterText(row.student.gender));
        student.className = heading.className;
        student.status = QString::fromLatin1(ReportStatusText(row.report.status));
        student.words = row.report.words;
        student.characters = row.report.characters;
        // A time of 0 would otherwise come out as a date in 1970.
        if (row.report.changed > 0)
            student.lastChange = QDateTime::fromSecsSinceEpoch(row.report.changed);
        student.report = Text(row.report.text);
    }
    return document;
}

ClassDocument ExportInput(const QString& className, const std::vector<MemberReport>& rows) {
    ClassHeading heading;
    heading.className = className;
    return ExportInput(heading, rows);
}

} // namespace quillon

/*
 * Writes a class as CSV text in two passes over the students. The first gathers the imported field
 * names and estimates the size; the second writes the rows, with those names fixing the order of
 * the last columns. Text cells go through AppendText, while the word and character counts are
 * appended as plain numbers.
 */
#include "export/csv_document.h"

#include "common/csv_cell.h"

#include <algorithm>

namespace quillon {

namespace {

void AppendText(std::string& out, const QString& cell) {
    // The guard must see the raw cell, so it runs before the text is put into CSV form.
    AppendCsvField(out, GuardFormula(cell.toStdString()));
}

} // namespace

QByteArray FormatClassCsv(const ClassDocument& document) {
    QStringList fieldNames;
    std::size_t bytes = 0;
    for (const ExportStudent& student : document.students) {
        bytes += static_cast<std::size_t>(student.report.size() + student.fullName.size()) * 2 + 96;
        for (const auto& field : student.fields) {
            // Names are compared exactly, here and when a row is filled: "House" and "house" make
            // two columns.
            if (!fieldNames.contains(field.first))
                fieldNames << field.first;
        }
    }
    std::string out = "\xEF\xBB\xBF";
    out.reserve(bytes + 256);
    out.append("ID,Forename,Surname,Preferred name,Gender,Class,Subject,Teacher,Status,Words,"
               "Characters,Last change,Report");
    for (const QString& name : fieldNames) {
        out.push_back(',');
        AppendText(out, name);
    }
    out.append("\r\n");
    const ClassHeading& heading = document.heading;
    for (const ExportStudent& student : document.students) {
        for (const QString* cell :
             {&student.id, &student.forename, &student.surname, &student.preferred, &student.gender,
              &student.className, &heading.subject, &heading.teacher, &student.status}) {
            AppendText(out, *cell);
            out.push_back(',');
        }
        out.append(std::to_string(student.words));
        out.push_back(',');
        out.append(std::to_string(student.characters));
        out.push_back(',');
        AppendText(out, LastChangeText(student.lastChange));
        out.push_back(',');
        AppendText(out, student.report);
        for (const QString& name : fieldNames) {
            // The comma goes out before the search, so a student without the field gets an empty
            // cell and later columns stay in line.
            out.push_back(',');
            const auto value = std::find_if(student.fields.cbegin(), student.fields.cend(),
                                            [&](const auto& f) { return f.first == name; });
            if (value != student.fields.cend())
                AppendText(out, value->second);
        }
        out.append("\r\n");
    }
    return QByteArray::fromStdString(out);
}

} // namespace quillon

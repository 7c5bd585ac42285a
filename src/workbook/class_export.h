// File > Export Class Reports...: every student's report written as a CSV spreadsheet, an
// OpenDocument text (a heading per student, then the report) or a PDF (A4, each student on a
// new page under the bank's header as the title). The save dialog's file ending chooses.
#pragma once

#include "workbook/class_file.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace quillon {

enum class ExportFormat { Csv, Odt, Pdf };

// For the save dialog: "CSV spreadsheet (*.csv);;OpenDocument text (*.odt);;PDF (*.pdf)".
QString ExportFilter();

// By the file's ending, in either case: .odt and .pdf, and CSV for any other.
ExportFormat ExportFormatOf(const QString& path);

QByteArray FormatReportsOdt(const std::vector<MemberReport>& rows, const QString& title);
QByteArray FormatReportsPdf(const std::vector<MemberReport>& rows, const QString& title);

// Written atomically (a whole new file or the previous one) in the format its name ends in;
// throws IoError naming the file. title is the comment bank's header.
void ExportClassReports(const QString& path, const std::vector<MemberReport>& rows,
                        const QString& title);

} // namespace quillon

/*
 * Turns a class's reports into one file in the format that the path's ending selects. ODT and PDF
 * share one rich-text builder, which adds page breaks and a printed title only for PDF, while CSV
 * goes to its own exporter with the path and rows. ODT and PDF are rendered completely in memory
 * before the atomic write begins, so a reported rendering failure leaves a file already at the
 * path as it was.
 */
#include "workbook/class_export.h"

#include "common/file_io.h"
#include "common/io_error.h"
#include "workbook/reports_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

namespace quillon {

namespace {

// The report's line breaks, in whatever form, as paragraph breaks; everything else as it is,
// never read as markup.
QString ReportParagraphs(const std::string& text) {
    QString report = QString::fromStdString(text);
    // Pairs go first: "a\r\nb" becomes "a\nb", whereas replacing lone returns first would give
    // "a\n\nb", an extra empty paragraph.
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    report.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return report;
}

QTextCharFormat Bold(qreal pointSize) {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontPointSize(pointSize);
    return format;
}

// One section per student: on a new page when pages are asked for, under the title when one
// is given, the name as a heading, then the report.
void BuildDocument(QTextDocument& doc, const std::vector<MemberReport>& rows, const QString& title,
                   bool pages) {
    // Set for both formats, so an ODT carries the title as metadata though its text never shows
    // it.
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);
    QTextCursor cursor(&doc);
    QTextCharFormat plain;
    plain.setFontPointSize(11);
    bool first = true;
    for (const MemberReport& row : rows) {
        QTextBlockFormat block;
        if (pages && !first)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (pages && !title.isEmpty()) {
            // A new document already holds one empty block, so the first section formats that one;
            // inserting another would leave a blank line on top.
            if (!first)
                cursor.insertBlock(block, plain);
            else
                cursor.setBlockFormat(block);
            cursor.setCharFormat(Bold(16));
            cursor.insertText(title);
            // A fresh format drops the page break, which would otherwise push the student's name
            // onto a page after the title.
            block = QTextBlockFormat();
            block.setTopMargin(12);
            cursor.insertBlock(block);
        } else if (!first) {
            block.setTopMargin(18);
            cursor.insertBlock(block);
        }
        first = false;
        // Starts from the block's present format to keep the top margin or page break set above.
        QTextBlockFormat heading = cursor.blockFormat();
        heading.setHeadingLevel(1);
        heading.setBottomMargin(6);
        cursor.setBlockFormat(heading);
        cursor.setCharFormat(Bold(14));
        cursor.insertText(QString::fromStdString(row.student.name));
        // The default block format ends the heading here; without it the report would inherit
        // heading level 1.
        cursor.insertBlock(QTextBlockFormat(), plain);
        cursor.insertText(ReportParagraphs(row.report.text), plain);
    }
}

void WriteAtomically(const QString& path, const QByteArray& bytes) {
    WriteFileAtomically(
        path.toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

QString ExportFilter() {
    // The choice of filter is not passed on: ExportFormatOf sees only the path, so its endings
    // must match these.
    return QStringLiteral("CSV spreadsheet (*.csv);;OpenDocument text (*.odt);;PDF (*.pdf)");
}

ExportFormat ExportFormatOf(const QString& path) {
    // Only what follows the last dot counts: "class.odt.pdf" is a PDF, and a name with no dot is
    // CSV.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Odt;
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Pdf;
    return ExportFormat::Csv;
}

QByteArray FormatReportsOdt(const std::vector<MemberReport>& rows, const QString& title) {
    QTextDocument doc;
    BuildDocument(doc, rows, title, false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    // No path is known here, so the error leaves it empty and ExportClassReports fills it in.
    if (!writer.write(&doc))
        throw IoError("the OpenDocument writer failed", "");
    return bytes;
}

QByteArray FormatReportsPdf(const std::vector<MemberReport>& rows, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the bytes are returned, while its buffer
        // still exists.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quillon"));
        QTextDocument doc;
        BuildDocument(doc, rows, title, true);
        doc.print(&writer);
    }
    return bytes;
}

void ExportClassReports(const QString& path, const std::vector<MemberReport>& rows,
                        const QString& title) {
    switch (ExportFormatOf(path)) {
    case ExportFormat::Odt: {
        QByteArray bytes;
        try {
            bytes = FormatReportsOdt(rows, title);
        } catch (const IoError& e) {
            throw IoError(e.Description(), path.toStdString());
        }
        WriteAtomically(path, bytes);
        break;
    }
    case ExportFormat::Pdf:
        WriteAtomically(path, FormatReportsPdf(rows, title));
        break;
    case ExportFormat::Csv:
        ExportReportsCsv(path.toStdString(), rows);
        break;
    }
}

} // namespace quillon

/*
 * Maps an export format to its ending, dialog filter and document builder, and writes the result
 * to disk. FormatEnding and FormatFilter hold the names, and the lookups walk ExportFormats() and
 * compare against them, so a new format needs an entry in that list as well as a case in each
 * switch. ExportClass ties it together: path to format, format to bytes, bytes to file.
 */
#include "export/export_formats.h"

#include "common/file_io.h"
#include "common/io_error.h"
#include "export/csv_document.h"
#include "export/docx_document.h"
#include "export/odt_document.h"
#include "export/pdf_document.h"

#include <QFileInfo>
#include <QObject>

namespace quillon {

const std::vector<ExportFormat>& ExportFormats() {
    static const std::vector<ExportFormat> formats = {ExportFormat::Pdf, ExportFormat::Docx,
                                                      ExportFormat::Odt, ExportFormat::Csv};
    return formats;
}

QString FormatEnding(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Docx:
        return QStringLiteral("docx");
    case ExportFormat::Odt:
        return QStringLiteral("odt");
    case ExportFormat::Csv:
        break;
    }
    // CSV leaves the switch by break and shares this return, so the function returns a value on
    // each path.
    return QStringLiteral("csv");
}

QString FormatFilter(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QObject::tr("PDF (*.pdf)");
    case ExportFormat::Docx:
        return QObject::tr("Word document (*.docx)");
    case ExportFormat::Odt:
        return QObject::tr("OpenDocument text (*.odt)");
    case ExportFormat::Csv:
        break;
    }
    return QObject::tr("CSV spreadsheet (*.csv)");
}

QString ExportFilters() {
    QStringList filters;
    for (ExportFormat format : ExportFormats())
        filters << FormatFilter(format);
    return filters.join(QStringLiteral(";;"));
}

// The whole-filter test depends on the current translation. The second test finds the pattern
// inside other wording: "Text (*.odt)" contains "*.odt)". The closing bracket keeps a longer
// ending such as "*.odtx)" from matching.
std::optional<ExportFormat> FormatOfFilter(const QString& filter) {
    for (ExportFormat format : ExportFormats()) {
        if (filter == FormatFilter(format) ||
            filter.contains(QStringLiteral("*.") + FormatEnding(format) + QLatin1Char(')')))
            return format;
    }
    return std::nullopt;
}

std::optional<ExportFormat> FormatOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (ExportFormat format : ExportFormats()) {
        if (suffix.compare(FormatEnding(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

QString WithEnding(const QString& path, ExportFormat format) {
    const std::optional<ExportFormat> now = FormatOfPath(path);
    // An empty optional never equals a format, so a path without a known ending goes on to get
    // one.
    if (now == format)
        return path;
    QString base = path;
    // The 1 is the dot: "a.docx" loses 5 characters and becomes "a.pdf" for PDF. An unknown suffix
    // stays, so "Class 7.2" becomes "Class 7.2.pdf".
    if (now)
        base.chop(QFileInfo(path).suffix().size() + 1);
    return base + QLatin1Char('.') + FormatEnding(format);
}

QByteArray FormatClass(const ClassDocument& document, ExportFormat format,
                       const ExportOptions& options) {
    switch (format) {
    case ExportFormat::Pdf:
        return FormatClassPdf(document, options.studentPerPage);
    case ExportFormat::Docx:
        return FormatClassDocx(document);
    case ExportFormat::Odt:
        return FormatClassOdt(document);
    case ExportFormat::Csv:
        break;
    }
    return FormatClassCsv(document);
}

void WriteExport(const QString& path, const QByteArray& bytes) {
    // The length is passed explicitly because zip and PDF bytes may contain zeros.
    WriteFileAtomically(
        path.toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void ExportClass(const QString& path, const ClassDocument& document, const ExportOptions& options) {
    QByteArray bytes;
    try {
        bytes = FormatClass(document, FormatOfPath(path).value_or(ExportFormat::Pdf), options);
    } catch (const IoError& e) {
        // The document could not be made (a zip library failure): said of the file.
        throw IoError(e.Description(), path.toStdString());
    }
    // Outside the try block, so an IoError from writing passes through unchanged; a failure to
    // build the bytes never reaches the target file.
    WriteExport(path, bytes);
}

} // namespace quillon

// The formats File > Export Class Reports... writes, chosen by the file's ending or the save
// dialog's filter, and the one call that writes a class in any of them.
#pragma once

#include "export/class_document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

enum class ExportFormat { Pdf, Docx, Odt, Csv };

struct ExportOptions {
    // PDF only: each student on a page of their own.
    bool studentPerPage = false;
};

// Every format in the order the save dialog offers them, PDF first.
const std::vector<ExportFormat>& ExportFormats();
// "pdf", "docx", "odt", "csv".
QString FormatEnding(ExportFormat format);
// The save dialog's filter: "PDF (*.pdf)", "Word document (*.docx)"...
QString FormatFilter(ExportFormat format);
// Every filter, joined by ";;" for the save dialog.
QString ExportFilters();
// The format a filter names.
std::optional<ExportFormat> FormatOfFilter(const QString& filter);
// The format a file's name ends in, in any case; nothing for another ending.
std::optional<ExportFormat> FormatOfPath(const QString& path);

// The path with the format's ending: kept when it already ends so, added otherwise (a name
// ending in another known format's ending has that ending replaced).
QString WithEnding(const QString& path, ExportFormat format);

QByteArray FormatClass(const ClassDocument& document, ExportFormat format,
                       const ExportOptions& options = {});

// Written atomically: a temporary file beside the target, flushed and renamed over it, so a
// failure at any point leaves any earlier file whole. Throws IoError naming the file and why.
void WriteExport(const QString& path, const QByteArray& bytes);

// The class in the format of the path's ending (PDF when it has none of them), written so.
void ExportClass(const QString& path, const ClassDocument& document,
                 const ExportOptions& options = {});

} // namespace quillon

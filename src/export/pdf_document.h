// The class as a PDF for printing: A4, the class's heading (class, subject, teacher, date) on
// the first page, then each report under the student's full name, as many to a page as fit. A
// report is never split across pages unless it is longer than a page, and every page ends with
// "Page n of m". Text falls back on the installed fonts, so every script a report holds shows.
#pragma once

#include "export/class_document.h"

#include <QByteArray>

namespace quillon {

// studentPerPage: each student on a page of their own, under the class's heading (for
// printing to parents).
QByteArray FormatClassPdf(const ClassDocument& document, bool studentPerPage);

} // namespace quillon

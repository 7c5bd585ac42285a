// The class as a Word document (Office Open XML): the class's heading as Title and Subtitle,
// each student's full name as Heading 1 and the report as Normal paragraphs, all named styles;
// A4 with "Page n of m" in the footer.
#pragma once

#include "export/class_document.h"

#include <QByteArray>

class QXmlStreamWriter;

namespace quillon {

QByteArray FormatClassDocx(const ClassDocument& document);

// A run of text: <w:t> pieces with blanks kept, tabs as <w:tab/>, line breaks as <w:br/>.
void WriteDocxRun(QXmlStreamWriter& out, const QString& text);

} // namespace quillon

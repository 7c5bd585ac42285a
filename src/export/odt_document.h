// The class as an OpenDocument text: the class's heading as Title and Subtitle, then each
// student's full name as Heading 1 and the report as Text Body paragraphs, every one a named
// style a school can restyle; A4 with "Page n of m" in the footer.
#pragma once

#include "export/class_document.h"

#include <QByteArray>

class QXmlStreamWriter;

namespace quillon {

QByteArray FormatClassOdt(const ClassDocument& document);

// Text as OpenDocument keeps it: runs of blanks as <text:s>, tabs as <text:tab>, line breaks
// as <text:line-break>, since a word processor would otherwise fold them into one blank.
void WriteOdfText(QXmlStreamWriter& out, const QString& text);

} // namespace quillon

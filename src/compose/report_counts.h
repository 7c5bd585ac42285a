// Live character and word counts of the report box that cost only the paragraphs a change
// touches, so a click on a long report costs no more than on a short one.
#pragma once

#include <cstddef>

class QTextDocument;

namespace quillon {

struct ReportCounts {
    std::size_t characters = 0;
    std::size_t words = 0;
};

// The same numbers as CountCharacters and CountWords of the document's plain text in UTF-8.
// The first call on a document counts it whole and from then on follows its changes.
ReportCounts CountReport(QTextDocument& document);

} // namespace quillon

#include "compose/report_wrap.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace quillon {

namespace {

bool HasLongWord(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongestWrappedWord)
            return true;
    }
    return false;
}

void SetWrapAnywhere(QTextDocument* doc, bool anywhere) {
    const QTextOption::WrapMode mode =
        anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (doc->defaultTextOption().wrapMode() == mode)
        return;
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(mode);
    doc->setDefaultTextOption(option);
}

// The paragraphs a change touched keep their layouts while they are long.
void CacheLongParagraphs(QTextDocument* doc, int from, int to) {
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next())
        if (QTextLayout* layout = b.layout())
            layout->setCacheEnabled(b.length() > kLongestUncachedParagraph);
}

} // namespace

void KeepWrappingLinear(QPlainTextEdit* box) {
    QTextDocument* doc = box->document();
    QObject::connect(doc, &QTextDocument::contentsChange, box, [doc](int pos, int removed,
                                                                     int added) {
        const bool anywhere = doc->defaultTextOption().wrapMode() == QTextOption::WrapAnywhere;
        if (anywhere) {
            // Only a removal can take the long word away; the whole text tells.
            if (removed > 0)
                SetWrapAnywhere(doc, HasLongWord(doc->toRawText()));
            return;
        }
        // A long word the change made passes through the changed text, so it shows within
        // that text and the longest word's length either side of it.
        QTextCursor around(doc);
        around.setPosition(std::max(0, pos - kLongestWrappedWord));
        around.setPosition(std::min(doc->characterCount() - 1, pos + added + kLongestWrappedWord),
                           QTextCursor::KeepAnchor);
        if (HasLongWord(around.selectedText()))
            SetWrapAnywhere(doc, true);
    });
    QObject::connect(doc, &QTextDocument::contentsChange, box, [doc](int pos, int, int added) {
        CacheLongParagraphs(doc, pos, pos + added);
    });
}

} // namespace quillon

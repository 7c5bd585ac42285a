#include "export/pdf_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace quillon {

namespace {

// A sans face every Linux desktop has, then faces that cover what it lacks (Symbola draws
// emoji as outlines a PDF can embed); anything else falls back on the system's fonts.
QFont Face(qreal points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

const QColor kGrey(0x40, 0x40, 0x40);

// Right to left when most of the letters are (a report written in Arabic), else left to right
// whatever letter comes first, so that a sentence opening with a name in Arabic or Hebrew
// still reads as the English it is.
Qt::LayoutDirection DirectionOf(const QString& text) {
    int rightToLeft = 0;
    int leftToRight = 0;
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            ++rightToLeft;
        else if (d == QChar::DirL)
            ++leftToRight;
    }
    return rightToLeft > leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}

// Text laid out at the writer's resolution, a page's width wide.
class Blocks {
  public:
    explicit Blocks(QPdfWriter& writer) : writer_(writer), dpi_(writer.resolution()) {}

    qreal Points(qreal points) const { return points * dpi_ / 72.0; }
    // Block margins: the layout takes them in pixels of a 96 dpi screen and scales them to the
    // device itself.
    static qreal Margin(qreal points) { return points * 96.0 / 72.0; }

    std::unique_ptr<QTextDocument> New() const {
        auto doc = std::make_unique<QTextDocument>();
        doc->setUndoRedoEnabled(false);
        doc->documentLayout()->setPaintDevice(&writer_);
        doc->setDocumentMargin(0);
        doc->setDefaultFont(Face(11));
        doc->setTextWidth(writer_.width());
        return doc;
    }

    // A paragraph of one format: the document's first block, or one after the cursor's.
    // Headings stay at the left, whatever their script, as a list of names does.
    void Add(QTextCursor& cursor, bool first, const QString& text, const QFont& font,
             qreal pointsAfter, const QColor& colour = Qt::black) const {
        QTextBlockFormat block;
        block.setBottomMargin(Margin(pointsAfter));
        block.setLayoutDirection(DirectionOf(text));
        if (font.bold())
            block.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        QTextCharFormat chars;
        chars.setFont(font);
        chars.setForeground(colour);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(chars);
        } else {
            cursor.insertBlock(block, chars);
        }
        cursor.insertText(text, chars);
    }

    std::unique_ptr<QTextDocument> Heading(const ClassHeading& heading) const {
        auto doc = New();
        QTextCursor cursor(doc.get());
        const QString details = HeadingDetails(heading);
        Add(cursor, true, DocumentTitle(heading), Face(18, true), details.isEmpty() ? 0 : 3);
        if (!details.isEmpty())
            Add(cursor, false, details, Face(11), 0, kGrey);
        return doc;
    }

    std::unique_ptr<QTextDocument> Student(const ExportStudent& student) const {
        auto doc = New();
        QTextCursor cursor(doc.get());
        // Laid out once, when the whole is there.
        cursor.beginEditBlock();
        Add(cursor, true, student.fullName, Face(13, true),
            student.report.trimmed().isEmpty() ? 0 : 4);
        const QStringList paragraphs = ReportParagraphs(student.report);
        for (qsizetype i = 0; i < paragraphs.size(); ++i)
            Add(cursor, false, paragraphs[i], Face(11), i + 1 < paragraphs.size() ? 5 : 0);
        cursor.endEditBlock();
        return doc;
    }

  private:
    QPdfWriter& writer_;
    const qreal dpi_;
};

// The height the document's text takes (its last paragraph has no space after it).
qreal TextHeight(QTextDocument& doc) {
    return doc.documentLayout()->blockBoundingRect(doc.lastBlock()).bottom();
}

// Where a slice of a document goes: from `from`, `height` high, to `top` of its page.
struct Piece {
    QTextDocument* doc;
    int page;
    qreal top;
    qreal from;
    qreal height;
};

} // namespace

QByteArray FormatClassPdf(const ClassDocument& document, bool studentPerPage) {
    // Room made at once: the writer adds a few bytes at a time, and a buffer grown to fit each
    // would be copied over and over.
    QByteArray bytes;
    bytes.reserve(ExpectedSize(document) + (256 << 10));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 16, 18, 12), QPageLayout::Millimeter);
    writer.setTitle(DocumentTitle(document.heading));
    writer.setCreator(QStringLiteral("Quillon"));

    const Blocks blocks(writer);
    const qreal width = writer.width();
    const qreal footer = blocks.Points(9) * 2.5;
    const qreal pageHeight = writer.height() - footer;
    const qreal gap = blocks.Points(14);

    std::vector<std::unique_ptr<QTextDocument>> docs;
    std::vector<Piece> pieces;
    int page = 0;
    qreal y = 0;
    const auto place = [&](QTextDocument* doc, qreal height) {
        pieces.push_back({doc, page, y, 0, height});
        y += height + gap;
    };

    docs.push_back(blocks.Heading(document.heading));
    QTextDocument* heading = docs.back().get();
    const qreal headingHeight = TextHeight(*heading);
    place(heading, headingHeight);
    // Where a page's first report starts: the top, or under the heading on the first page
    // (on every page when each student has one).
    qreal pageStart = y;
    bool first = true;
    for (const ExportStudent& student : document.students) {
        docs.push_back(blocks.Student(student));
        QTextDocument* doc = docs.back().get();
        const qreal height = TextHeight(*doc);
        const bool fresh = y <= pageStart;
        if (studentPerPage && !first) {
            ++page;
            y = 0;
            place(heading, headingHeight);
        } else if (!fresh && y + height > pageHeight) {
            ++page;
            y = pageStart = 0;
        }
        first = false;
        if (y + height <= pageHeight) {
            place(doc, height);
            continue;
        }
        // Longer than the page holds: broken between lines, page after page.
        const qreal slice = pageHeight - y;
        doc->setPageSize(QSizeF(width, slice));
        const int count = doc->pageCount();
        for (int k = 0; k < count; ++k) {
            if (k > 0)
                ++page;
            pieces.push_back({doc, page, k == 0 ? y : 0, k * slice, slice});
        }
        const qreal used = TextHeight(*doc) - (count - 1) * slice;
        y = (count == 1 ? y : 0) + used + gap;
    }
    const int pageCount = page + 1;

    QPainter painter(&writer);
    auto next = pieces.cbegin();
    for (int p = 0; p < pageCount; ++p) {
        if (p > 0)
            writer.newPage();
        for (; next != pieces.cend() && next->page == p; ++next) {
            painter.save();
            // A little wider than the text, for glyphs that reach past their advance.
            const qreal spill = blocks.Points(6);
            const QRectF clip(-spill, next->from, width + 2 * spill, next->height);
            painter.translate(0, next->top - next->from);
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            context.palette.setColor(QPalette::Text, Qt::black);
            next->doc->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        painter.setFont(Face(9));
        painter.setPen(kGrey);
        painter.drawText(QRectF(0, pageHeight, width, footer), Qt::AlignHCenter | Qt::AlignBottom,
                         QObject::tr("Page %1 of %2").arg(p + 1).arg(pageCount));
    }
    painter.end();
    return bytes;
}

} // namespace quillon

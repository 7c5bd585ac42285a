#include "compose/report_counts.h"
#include "common/bytes.h"

#include "compose/report.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace quillon {

namespace {

struct Totals {
    std::size_t characters = 0;
    std::size_t words = 0;
};

// Each paragraph carries its own counts. When the document deletes a paragraph it deletes
// these too, and the destructor takes them off the totals, so no change is ever missed.
class ParagraphCounts : public QTextBlockUserData {
  public:
    explicit ParagraphCounts(std::shared_ptr<Totals> totals) : totals_(std::move(totals)) {}
    ~ParagraphCounts() override { Set({}); }

    void Set(const Totals& counts) {
        totals_->characters = totals_->characters - own_.characters + counts.characters;
        totals_->words = totals_->words - own_.words + counts.words;
        own_ = counts;
    }

  private:
    std::shared_ptr<Totals> totals_;
    Totals own_;
};

// The paragraph as toPlainText gives it, with the line break that follows it, so that the
// pieces of all paragraphs put together are exactly the whole plain text.
Totals CountParagraph(const QTextBlock& block) {
    QString text = block.text();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xFDD0: // frame start and end marks
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    if (block.next().isValid())
        text += QLatin1Char('\n');
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes = Bytes(utf8);
    return {CountCharacters(bytes), CountWords(bytes)};
}

class ReportCounter : public QObject {
    Q_OBJECT
  public:
    explicit ReportCounter(QTextDocument& document)
        : QObject(&document), document_(document), totals_(std::make_shared<Totals>()) {
        setObjectName(QStringLiteral("ReportCounter"));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            if (block.userData())
                usable_ = false; // someone else keeps data on the paragraphs
        if (usable_) {
            connect(&document, &QTextDocument::contentsChange, this, &ReportCounter::Changed);
            Recount(document.begin(), document.lastBlock());
        }
    }

    Totals Counts() const {
        if (usable_)
            return *totals_;
        const QByteArray utf8 = document_.toPlainText().toUtf8();
        const std::string_view bytes = Bytes(utf8);
        return {CountCharacters(bytes), CountWords(bytes)};
    }

  private:
    void Changed(int position, int /*removed*/, int added) {
        // The paragraph before a change is touched too when the change removed the break after
        // it; that break lies inside it, so finding the block at the position covers it.
        const int last = std::max(0, document_.characterCount() - 1);
        QTextBlock first = document_.findBlock(std::clamp(position, 0, last));
        QTextBlock end = document_.findBlock(std::clamp(position + added, 0, last));
        if (!first.isValid())
            first = document_.lastBlock();
        if (!end.isValid())
            end = document_.lastBlock();
        Recount(first, end);
    }

    void Recount(QTextBlock block, const QTextBlock& last) {
        for (; block.isValid(); block = block.next()) {
            QTextBlockUserData* data = block.userData();
            auto* counts = dynamic_cast<ParagraphCounts*>(data);
            if (!data) {
                counts = new ParagraphCounts(totals_);
                block.setUserData(counts);
            } else if (!counts) {
                usable_ = false;
                disconnect(&document_, nullptr, this, nullptr);
                return;
            }
            counts->Set(CountParagraph(block));
            if (block == last)
                break;
        }
    }

    QTextDocument& document_;
    std::shared_ptr<Totals> totals_;
    bool usable_ = true;
};

} // namespace

ReportCounts CountReport(QTextDocument& document) {
    auto* counter = document.findChild<ReportCounter*>(QStringLiteral("ReportCounter"),
                                                       Qt::FindDirectChildrenOnly);
    if (!counter)
        counter = new ReportCounter(document);
    const Totals t = counter->Counts();
    return {t.characters, t.words};
}

} // namespace quillon

#include "report_counts.moc"

#include "spelling/spell_highlighter.h"

#include <QSignalBlocker>
#include <QTextDocument>

namespace quillon {

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellingService& service)
    : QSyntaxHighlighter(document), service_(service), format_(MisspeltFormat()),
      enabled_(service.CheckAsYouType()) {
    connect(&service_, &SpellingService::wordsChanged, this, [this] {
        if (enabled_)
            Refresh();
    });
    connect(&service_, &SpellingService::checkAsYouTypeChanged, this,
            &SpellHighlighter::SetEnabled);
}

QTextCharFormat SpellHighlighter::MisspeltFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

void SpellHighlighter::SetNames(const QStringList& names) {
    if (names == names_)
        return;
    names_ = names;
    neverMarked_ = NamesNeverMarked(names);
    if (enabled_)
        Refresh();
}

void SpellHighlighter::SetEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    Refresh(); // puts the marks on, or takes them off
}

void SpellHighlighter::Refresh() {
    QTextDocument* doc = document();
    if (!doc)
        return;
    // The layout is told of the new formats directly, so the box still repaints.
    const QSignalBlocker quiet(doc);
    rehighlight();
}

QList<TextRange> SpellHighlighter::Marked(const QString& paragraph) {
    if (!enabled_)
        return {};
    return service_.Misspellings(paragraph, neverMarked_);
}

void SpellHighlighter::highlightBlock(const QString& text) {
    if (!enabled_ || text.isEmpty())
        return;
    if (!service_.IsOpen()) {
        // The first words typed open the dictionary once the keystroke is done; its opening
        // marks them all.
        service_.OpenLater();
        return;
    }
    for (const TextRange& r : service_.Misspellings(text, neverMarked_))
        setFormat(r.start, r.length, format_);
}

} // namespace quillon

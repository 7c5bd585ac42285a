// The red wavy underline under the misspelt words of the report box. Only the paragraph that
// changed is checked again, and the marks are formats of the layout alone: the text, its undo
// history and everything that reads it are untouched.
#pragma once

#include "spelling/spelling_service.h"
#include "spelling/words.h"

#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

namespace quillon {

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    // On while the service's "check as you type" is on, and following it.
    SpellHighlighter(QTextDocument* document, SpellingService& service);

    SpellingService& Service() const { return service_; }

    // The student's name and every name of the class list: never marked.
    void SetNames(const QStringList& names);
    QStringList Names() const { return names_; }

    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    // The words of a paragraph's text that are underlined; none while off or while the
    // dictionary is not open yet.
    QList<TextRange> Marked(const QString& paragraph);

    static QTextCharFormat MisspeltFormat();

    // Every paragraph marked again, without the change signals that rehighlight() sends as if
    // the text had changed (they would recount the report and save a draft for nothing).
    void Refresh();

  protected:
    void highlightBlock(const QString& text) override;

  private:
    SpellingService& service_;
    QStringList names_;
    NeverMarked neverMarked_;
    QTextCharFormat format_;
    bool enabled_;
};

} // namespace quillon

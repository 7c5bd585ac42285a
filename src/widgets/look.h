// Small helpers for the main window's fixed look: its Arial captions and coloured texts.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace quillon {

inline QFont ArialPx(int px, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

inline void SetTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// Text that may come from a file is never taken as markup.
inline QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Tooltips take markup when the text looks like it, so a text holding "<b>" is escaped into
// markup that shows it as written: on one line up to kOneLineToolTip characters, wrapped when
// longer (a tooltip's markup is otherwise laid out narrow, in three or four short lines).
inline constexpr int kOneLineToolTip = 110;
inline QString PlainToolTip(const QString& text) {
    const bool oneLine = text.size() <= kOneLineToolTip && !text.contains(QLatin1Char('\n'));
    return (oneLine ? QStringLiteral("<p style='white-space:pre'>")
                    : QStringLiteral("<p style='white-space:pre-wrap'>")) +
           text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace quillon

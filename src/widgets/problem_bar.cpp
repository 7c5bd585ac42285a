/*
 * Builds the warning strip and passes its Retry clicks on. The constructor lays out the text and
 * button once and leaves the bar hidden; Show fills in the reason and reveals it. A click only
 * emits retry, so whoever owns the bar does the work and hides it afterwards.
 */
#include "widgets/problem_bar.h"

#include "widgets/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillon {

ProblemBar::ProblemBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("SaveProblemBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Dark text on a pale amber: a warning that reads under any palette the window has.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 236, 179));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    Text = PlainLabel(QString(), this);
    Text->setObjectName(QStringLiteral("SaveProblemText"));
    Text->setWordWrap(true);
    Text->setPalette(p);
    row->addWidget(Text, 1);
    RetryButton = new QPushButton(tr("Retry"), this);
    RetryButton->setObjectName(QStringLiteral("SaveProblemRetry"));
    RetryButton->setAccessibleName(tr("Retry saving"));
    // Tab passes the button over, so it gets the keyboard only after a click.
    RetryButton->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(RetryButton);
    connect(RetryButton, &QPushButton::clicked, this, &ProblemBar::retry);
    setAccessibleName(tr("Save problem"));
    // Hidden explicitly, so showing the parent window does not bring the bar up with it.
    hide();
}

void ProblemBar::Show(const QString& reason) {
    Text->setText(reason);
    setAccessibleDescription(reason);
    show();
}

QString ProblemBar::Reason() const {
    return Text->text();
}

} // namespace quillon

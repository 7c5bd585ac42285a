/*
 * Pairs a tab bar with a page area and passes the bar's currentChanged on as Changed. The whole
 * captions are kept beside the bar, in tab order, so both are replaced or cleared together.
 * Rebuilding the tabs is silent, so the caller then shows the right view itself.
 */
#include "bank/tab_control.h"

#include "bank/bank_text.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillon {

TabControl::TabControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QTabBar(this);
    bar_->setObjectName(QStringLiteral("TabControl1Bar"));
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(true);
    bar_->setDrawBase(true);
    page_ = new QWidget(this);
    page_->setObjectName(QStringLiteral("TabControl1Page"));
    layout->addWidget(bar_);
    layout->addWidget(page_, 1);
    bar_->addTab(QString());
    captions_ << QString();
    // Connected after the first tab is added: that tab becomes current at once, which would
    // otherwise emit Changed during construction.
    connect(bar_, &QTabBar::currentChanged, this, [this](int) { emit Changed(); });
}

int TabControl::TabIndex() const {
    return bar_->currentIndex();
}

int TabControl::Count() const {
    return bar_->count();
}

void TabControl::SetTabIndex(int index) {
    if (index < -1 || index >= bar_->count() || index == bar_->currentIndex())
        return;
    // QTabBar reports the change through currentChanged, synchronously.
    bar_->setCurrentIndex(index);
}

void TabControl::SetCaptions(const QStringList& captions) {
    // Without the blocker, removing the current tab and adding the first new one would each emit
    // Changed halfway through the rebuild.
    const QSignalBlocker blocker(bar_);
    while (bar_->count() > 0)
        bar_->removeTab(bar_->count() - 1);
    // The bar can't give these back: its text for "A&B" is "A&&B".
    captions_ = captions;
    // Captions come from a downloaded file: an ampersand is shown, never a mnemonic.
    for (const QString& caption : captions)
        bar_->addTab(CutShort(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    if (bar_->count() > 0)
        bar_->setCurrentIndex(0);
}

QStringList TabControl::Captions() const {
    return captions_;
}

void TabControl::RemoveAllTabs() {
    // Afterwards TabIndex() is -1, and no Changed tells of it.
    const QSignalBlocker blocker(bar_);
    while (bar_->count() > 0)
        bar_->removeTab(bar_->count() - 1);
    captions_.clear();
}

} // namespace quillon

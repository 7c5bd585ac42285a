#include "widgets/readable_colour.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

double Linear(int component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

const char* const kKeeperName = "quillon_accent_keeper";

// Keeps a widget's text in its accent as the palette under it changes.
class AccentKeeper : public QObject {
  public:
    AccentKeeper(QWidget* widget, const QColor& accent) : QObject(widget), widget_(widget) {
        setObjectName(QLatin1String(kKeeperName));
        widget->installEventFilter(this);
        SetAccent(accent);
    }

    void SetAccent(const QColor& accent) {
        accent_ = accent;
        Apply();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Setting the palette here sends the event again; Apply then finds nothing to change.
        if (watched == widget_ && event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

  private:
    void Apply() {
        QPalette p = widget_->palette();
        // Captions and group titles stand on the window's colour, button captions on the
        // button's.
        const QColor onWindow = ReadableOn(accent_, p.color(QPalette::Active, QPalette::Window));
        const QColor onButton = ReadableOn(accent_, p.color(QPalette::Active, QPalette::Button));
        const bool same = p.color(QPalette::Active, QPalette::WindowText) == onWindow &&
                          p.color(QPalette::Active, QPalette::Text) == onWindow &&
                          p.color(QPalette::Active, QPalette::ButtonText) == onButton;
        if (same)
            return;
        p.setColor(QPalette::WindowText, onWindow);
        // A group box draws its title in the text colour, on the window's colour.
        p.setColor(QPalette::Text, onWindow);
        p.setColor(QPalette::ButtonText, onButton);
        widget_->setPalette(p);
    }

    QWidget* widget_;
    QColor accent_;
};

} // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& accent, const QColor& background, double minimum) {
    const QColor from = accent.toRgb();
    if (ContrastRatio(from, background) >= minimum)
        return from;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor towards =
        ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    // The contrast grows as the accent moves towards black or white: the least share that
    // reaches the minimum keeps as much of the accent as can be kept.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 16; ++i) {
        const double middle = (low + high) / 2;
        if (ContrastRatio(Mix(from, towards, middle), background) >= minimum)
            high = middle;
        else
            low = middle;
    }
    return Mix(from, towards, high);
}

void SetAccentText(QWidget* widget, const QColor& accent) {
    // Found by name: the keeper has no meta-object of its own to be found by type.
    if (QObject* keeper =
            widget->findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly))
        static_cast<AccentKeeper*>(keeper)->SetAccent(accent);
    else
        new AccentKeeper(widget, accent);
}

} // namespace quillon

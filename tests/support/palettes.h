// Desktop palettes a teacher may have chosen, built here so the window can be tried under each
// without a desktop theme: the style's own light one, a dark one, and high contrast in white on
// black and in black on white.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStyle>

namespace quillon::test {

struct PaletteColours {
    QColor window, text, base, button, highlight, highlightedText, link, disabledText;
};

inline QPalette MakePalette(const PaletteColours& c) {
    QPalette p(c.button, c.window);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = g == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.text;
        p.setColor(g, QPalette::Window, c.window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, c.base);
        p.setColor(g, QPalette::AlternateBase, c.window);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, c.button);
        p.setColor(g, QPalette::ButtonText, text);
        p.setColor(g, QPalette::ToolTipBase, c.base);
        p.setColor(g, QPalette::ToolTipText, c.text);
        p.setColor(g, QPalette::PlaceholderText, c.disabledText);
        p.setColor(g, QPalette::Highlight, c.highlight);
        p.setColor(g, QPalette::HighlightedText, c.highlightedText);
        p.setColor(g, QPalette::Link, c.link);
        p.setColor(g, QPalette::BrightText, c.text);
    }
    return p;
}

// The palette the program has on a desktop that sets none: the style's own.
inline QPalette LightPalette() {
    return QApplication::style()->standardPalette();
}

inline QPalette DarkPalette() {
    return MakePalette({QColor(0x35, 0x35, 0x35), QColor(0xf0, 0xf0, 0xf0),
                        QColor(0x23, 0x23, 0x23), QColor(0x3c, 0x3c, 0x3c),
                        QColor(0x2a, 0x82, 0xda), QColor(0xff, 0xff, 0xff),
                        QColor(0x5b, 0xa4, 0xf0), QColor(0x80, 0x80, 0x80)});
}

inline QPalette HighContrastPalette() {
    return MakePalette({Qt::black, Qt::white, Qt::black, Qt::black, QColor(0x1a, 0xeb, 0xff),
                        Qt::black, Qt::yellow, QColor(0x3f, 0xf2, 0x3f)});
}

inline QPalette HighContrastLightPalette() {
    return MakePalette({Qt::white, Qt::black, Qt::white, Qt::white, QColor(0x37, 0x00, 0x6e),
                        Qt::white, QColor(0x00, 0x00, 0x9f), QColor(0x60, 0x00, 0x00)});
}

// By name, for the tests' rows and the screenshot tool: light, dark, contrast, contrast-light.
inline QPalette PaletteNamed(const QString& name) {
    if (name == QLatin1String("dark"))
        return DarkPalette();
    if (name == QLatin1String("contrast"))
        return HighContrastPalette();
    if (name == QLatin1String("contrast-light"))
        return HighContrastLightPalette();
    return LightPalette();
}

} // namespace quillon::test

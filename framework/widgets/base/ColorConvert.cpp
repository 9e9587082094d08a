#include "framework/widgets/base/ColorConvert.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdint>

namespace qv {

namespace {

// The system colour numbers the settings use, and the palette entries that stand for them.
QColor SystemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case 4:   // menu
        case 15:  // button face
            return palette.color(QPalette::Button);
        case 5:  // window
            return palette.color(QPalette::Base);
        case 6:  // window frame
            return palette.color(QPalette::Shadow);
        case 7:  // menu text
        case 8:  // window text
            return palette.color(QPalette::Text);
        case 13:  // highlight
            return palette.color(QPalette::Highlight);
        case 14:  // highlight text
            return palette.color(QPalette::HighlightedText);
        case 16:  // button shadow
            return palette.color(QPalette::Dark);
        case 17:  // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:  // button text
            return palette.color(QPalette::ButtonText);
        case 20:  // button highlight
            return palette.color(QPalette::Light);
        case 23:  // info text
            return palette.color(QPalette::ToolTipText);
        case 24:  // info background
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Window);
    }
}

}  // namespace

QColor ColorToQColor(int color)
{
    const auto value = static_cast<uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u)
        return SystemColor(int(value & 0xFFu));
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

int QColorToColor(const QColor &color)
{
    return color.red() | color.green() << 8 | color.blue() << 16;
}

}  // namespace qv

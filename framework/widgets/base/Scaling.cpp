/*
 * Scales design sizes and whole windows by the "Form Scale" setting and the monitor's pixels per
 * inch. ScaleForm turns the stored scale into a factor over 100 for ScaleWidgets, which scales
 * every font, then the freely placed controls, then the window.
 */
#include "framework/widgets/base/Scaling.h"

#include "framework/core/NumberFormat.h"
#include "framework/core/SystemSettings.h"
#include "framework/widgets/base/FormGlobals.h"

#include <QLayout>
#include <QWidget>

#include <vector>

namespace qv {

int ScaleValue(int mode, double designSize)
{
    const double scale = AppSystemSettings.FormScale;
    const double ppi = MonitorPixelsPerInch;
    double value = designSize;
    switch (mode) {
        case 0:
            // Example: scale 125, design size 10 and 144 pixels per inch give 125 * 10 * 144 / 96
            // / 100 = 18.75, rounded to 19.
            value = scale * designSize * ppi / 96 / 100;
            break;
        case 1:
            value = scale * designSize / 100;
            break;
        case 2:
            value = ppi * designSize / 96;
            break;
        default:
            break;
    }
    return int(Round(value));
}

namespace {

int scaled(int value, int numerator, int denominator)
{
    return int(Round(double(value) * numerator / denominator));
}

QFont scaledFont(QFont font, int numerator, int denominator)
{
    // A font set in pixels has no point size, so it is scaled through its pixel size instead; a
    // font with neither is kept as it is.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * numerator / denominator);
    else if (font.pixelSize() > 0)
        font.setPixelSize(scaled(font.pixelSize(), numerator, denominator));
    return font;
}

}  // namespace

void ScaleWidgets(QWidget *form, int numerator, int denominator)
{
    // An equal ratio changes nothing, and a zero denominator would divide by zero.
    if (numerator == denominator || denominator == 0)
        return;
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    // Windows among the descendants, such as dialogs parented to this one, are left out, so only
    // controls inside this window change.
    widgets.removeIf([](const QWidget *child) { return child->isWindow(); });
    widgets.prepend(form);
    // Every font is read before any is changed: a child that inherits its size would otherwise be
    // scaled twice, once through its parent.
    std::vector<QFont> fonts;
    fonts.reserve(size_t(widgets.size()));
    for (const QWidget *widget : widgets) fonts.push_back(widget->font());
    for (qsizetype i = 0; i < widgets.size(); ++i)
        widgets[i]->setFont(scaledFont(fonts[size_t(i)], numerator, denominator));
    for (QWidget *child : widgets) {
        if (child == form)
            continue;
        const QWidget *parent = child->parentWidget();
        // Controls in a layout get their place from it, so only controls whose parent has no
        // layout are moved and sized here.
        if (parent && !parent->layout()) {
            const QRect r = child->geometry();
            child->setGeometry(scaled(r.x(), numerator, denominator),
                               scaled(r.y(), numerator, denominator),
                               scaled(r.width(), numerator, denominator),
                               scaled(r.height(), numerator, denominator));
        }
    }
    form->resize(scaled(form->width(), numerator, denominator),
                 scaled(form->height(), numerator, denominator));
}

void ScaleForm(QWidget *form, int newScale)
{
    int &setting = AppSystemSettings.FormScale;
    if (setting == 0)
        setting = 100;
    int factor = setting;
    if (newScale != 0) {
        // Example: a window scaled at 125 going to 100 gets factor 100 * 100 / 125 = 80, undoing
        // the earlier scale; with newScale 0 and a setting of 125, the design sizes are scaled by
        // 125 / 100.
        factor = int(Round(double(newScale) * 100 / setting));
        setting = newScale;
    }
    ScaleWidgets(form, factor, 100);
}

}  // namespace qv

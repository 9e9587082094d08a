/*
 * A tool button that shows its BGR colour as a swatch icon, lets a click pick a new one through
 * the colour dialog, and reports each change through colorChanged.
 */
#include "framework/widgets/controls/TsColorButton.h"

#include "framework/widgets/base/ColorConvert.h"

#include <QColorDialog>
#include <QEvent>
#include <QPixmap>

namespace qv {

TsColorButton::TsColorButton(QWidget *parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &TsColorButton::chooseColor);
    paintSwatch();
}

void TsColorButton::setColor(int bgr)
{
    // An unchanged value returns before repainting or emitting, so no signal fires for it.
    if (bgr == m_color)
        return;
    m_color = bgr;
    paintSwatch();
    emit colorChanged(bgr);
}

void TsColorButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(ColorToQColor(m_color), this);
    // A cancelled dialog returns an invalid colour, which leaves the colour as it was.
    if (chosen.isValid())
        setColor(QColorToColor(chosen));
}

void TsColorButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        paintSwatch();
}

void TsColorButton::paintSwatch()
{
    QPixmap swatch(32, 14);
    swatch.fill(ColorToQColor(m_color));
    setIcon(swatch);
    setIconSize(swatch.size());
}

}  // namespace qv

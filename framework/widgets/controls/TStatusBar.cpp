/*
 * Builds a status bar as one horizontal layout kept in a fixed order: the text panels by index,
 * then the progress bar, then a trailing stretch. Every per-panel accessor goes through panel(),
 * which checks the index, so the stored labels and the layout positions stay in step. Each panel
 * is a plain QLabel whose width, font, palette and visibility are set on the label itself.
 */
#include "framework/widgets/controls/TStatusBar.h"

#include "framework/widgets/base/Tag.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <cmath>
#include <stdexcept>

namespace qv {

TStatusBar::TStatusBar(QWidget *parent)
    : QFrame(parent), m_layout(new QHBoxLayout(this)), m_progressBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("StatusBar"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->hide();
    m_layout->addWidget(m_progressBar);
    // The stretch is the last layout item, so the panels keep their fixed widths and the spare
    // room goes to the right end; stretchPanel relies on it being last.
    m_layout->addStretch(1);
}

int TStatusBar::addPanel(int width, Qt::Alignment alignment)
{
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setFixedWidth(width);
    // Window recolouring leaves status panels to the status bar, and a language switch to the
    // program, which writes every panel's text.
    SetTag(label, OwnColourLabelTag);
    SetTranslationIgnored(label);
    // Inserting at the panel count puts the new panel after the earlier panels and before the
    // progress bar, so layout position and index agree.
    m_layout->insertWidget(int(m_panels.size()), label);
    m_panels.push_back(label);
    return int(m_panels.size()) - 1;
}

QLabel *TStatusBar::panel(int index) const
{
    // Indexes outside 0 to panelCount()-1 throw std::out_of_range rather than returning null.
    if (index < 0 || index >= panelCount())
        throw std::out_of_range("status bar panel index");
    return m_panels[size_t(index)];
}

QString TStatusBar::panelText(int index) const
{
    return panel(index)->text();
}

void TStatusBar::setPanelText(int index, const QString &text)
{
    panel(index)->setText(text);
}

int TStatusBar::panelTextWidth(int index) const
{
    // As a framed label lays out its text: its frame, and half an "x" before the text.
    const QLabel *label = panel(index);
    const QFontMetricsF metrics(label->font());
    // Example: a frame width of 1, an "x" 7 wide and a text 52.3 wide give 2 + 3 + 53 = 58; the
    // halving is integer division and the text width is rounded up.
    return 2 * label->frameWidth() + int(metrics.horizontalAdvance(QLatin1Char('x'))) / 2 +
           int(std::ceil(metrics.horizontalAdvance(label->text())));
}

int TStatusBar::panelWidth(int index) const
{
    return panel(index)->width();
}

void TStatusBar::setPanelWidth(int index, int width)
{
    panel(index)->setFixedWidth(width);
}

void TStatusBar::stretchPanel(int index)
{
    QLabel *label = panel(index);
    // Its fixed width stays the least it gets.
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    // Two stretched panels, both at factor 1, split the spare width equally.
    m_layout->setStretchFactor(label, 1);
    // The stretch after the progress item gives way.
    m_layout->setStretch(m_layout->count() - 1, 0);
}

bool TStatusBar::isPanelVisible(int index) const
{
    // isHidden reads the panel's own flag, so a panel counts as visible even while the whole bar
    // is hidden.
    return !panel(index)->isHidden();
}

void TStatusBar::setPanelVisible(int index, bool visible)
{
    panel(index)->setVisible(visible);
}

void TStatusBar::setPanelBold(int index, bool bold)
{
    QLabel *label = panel(index);
    // Only the weight changes; the label's family and size are kept.
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

void TStatusBar::setPanelColors(int index, const QColor &text, const QColor &background)
{
    QLabel *label = panel(index);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background.isValid())
        palette.setColor(QPalette::Window, background);
    // With an invalid background auto-fill goes off and the bar's colour shows through;
    // panelBackground then returns an invalid colour.
    label->setAutoFillBackground(background.isValid());
    label->setPalette(palette);
}

QColor TStatusBar::panelBackground(int index) const
{
    const QLabel *label = panel(index);
    return label->autoFillBackground() ? label->palette().color(QPalette::Window) : QColor();
}

QFont TStatusBar::panelFont(int index) const
{
    return panel(index)->font();
}

void TStatusBar::setColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    // Painted because the constructor turned on auto-fill; panels without their own background
    // show this colour.
    setPalette(palette);
}

}  // namespace qv

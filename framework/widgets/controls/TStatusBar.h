#pragma once

#include <QFrame>

#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;

namespace qv {

// A status bar of fixed-width text panels, left to right, and one progress item after them
// (hidden until asked for). Panel indexes count from 0 in the order the panels were added.
class TStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr);

    int addPanel(int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int panelCount() const { return int(m_panels.size()); }

    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    int panelWidth(int index) const;
    // The width that shows the panel's text whole, its frame too.
    int panelTextWidth(int index) const;
    void setPanelWidth(int index, int width);
    // The panel takes whatever width the bar has beyond its other items, never less than the
    // width it was given.
    void stretchPanel(int index);
    bool isPanelVisible(int index) const;
    void setPanelVisible(int index, bool visible);
    void setPanelBold(int index, bool bold);
    // A panel painted in its own colours; an invalid background keeps the bar's.
    void setPanelColors(int index, const QColor &text, const QColor &background);
    QColor panelBackground(int index) const;
    // The panel's font, for measuring its texts.
    QFont panelFont(int index) const;

    void setColor(const QColor &color);
    QProgressBar *progressBar() const { return m_progressBar; }
    // The panel itself, for controls placed on it.
    QLabel *panel(int index) const;

private:
    QHBoxLayout *m_layout;
    std::vector<QLabel *> m_panels;
    QProgressBar *m_progressBar;
};

}  // namespace qv

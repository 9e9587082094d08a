#pragma once

#include <QToolButton>

namespace qv {

// A colour chooser: a swatch of the colour (a BGR setting value, system colours included) that
// opens the colour dialog when clicked.
class TsColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TsColorButton(QWidget *parent = nullptr);

    int color() const { return m_color; }
    // Emits colorChanged when the colour differs.
    void setColor(int bgr);

signals:
    void colorChanged(int bgr);

protected:
    // A system colour is painted again when the palette it comes from changes (a new skin).
    void changeEvent(QEvent *event) override;

private:
    void chooseColor();
    void paintSwatch();

    int m_color = 0;
};

}  // namespace qv

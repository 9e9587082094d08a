#pragma once

#include "framework/db/DataSet.h"

#include <QFrame>
#include <QPointer>

#include <array>
#include <cstdint>

class QLabel;
class QToolButton;

namespace qv {

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
    nbApplyUpdates,
    nbCancelUpdates,
};
inline constexpr int NavigateButtonCount = 12;
// Bit n stands for button n.
using TNavButtonSet = uint16_t;

inline constexpr TNavButtonSet NavButton(TNavigateBtn button)
{
    return TNavButtonSet(1u << int(button));
}

// A row of flat record buttons over a dataset, always 28 pixels high. Post tells the active work
// window (WM_POSTCLICKED, sent) before the record is posted, so that it knows the user asked.
class TsDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TsDBNavigator(QWidget *owner = nullptr);

    TDataSet *dataSource() const { return m_dataSet; }
    void setDataSource(TDataSet *dataSet);
    TNavButtonSet visibleButtons() const { return m_visible; }
    void setVisibleButtons(TNavButtonSet buttons);

    int ButtonCount() const;
    void ButtonEnable(TNavigateBtn button, bool enable);
    void ButtonVisible(TNavigateBtn button, bool visible);
    QToolButton *button(TNavigateBtn button) const { return m_buttons[size_t(button)]; }

    void PostButtonClick();

private:
    void click(TNavigateBtn button);
    void updateButtons();

    QPointer<TDataSet> m_dataSet;
    std::array<QToolButton *, NavigateButtonCount> m_buttons{};
    TNavButtonSet m_visible = 0;
};

// A navigator above a centred caption, usually the number of records. It does not follow the
// dataset by itself: the window calls SetCaption when the count may have changed.
class TsDBNavPanel : public QFrame {
    Q_OBJECT
public:
    explicit TsDBNavPanel(QWidget *owner = nullptr);

    TDataSet *dataSource() const { return sDBNavigator->dataSource(); }
    void setDataSource(TDataSet *dataSet) { sDBNavigator->setDataSource(dataSet); }

    void ButtonEnable(TNavigateBtn button, bool enable);
    void ButtonVisible(TNavigateBtn button, bool visible);
    // As wide as the buttons, or as the caption when that is wider.
    void SetWidth(int buttonWidth);
    // An empty text shows the record count of an open dataset, else keeps the caption.
    void SetCaption(const QString &text);

    TsDBNavigator *sDBNavigator;
    QLabel *sTextLabel;
};

// The editing panel: every button but Edit, ApplyUpdates and CancelUpdates, 30 pixels each.
class TsDBNavEditPanel : public TsDBNavPanel {
    Q_OBJECT
public:
    static constexpr TNavButtonSet EditButtons = 959;

    explicit TsDBNavEditPanel(QWidget *owner = nullptr);

    TNavButtonSet visibleButtons() const { return m_visibleButtons; }
    // Keeps the panel's size; only the navigator changes.
    void setVisibleButtons(TNavButtonSet buttons);

private:
    TNavButtonSet m_visibleButtons = 0;
};

}  // namespace qv

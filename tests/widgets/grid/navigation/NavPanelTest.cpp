/*
 * Checks the navigator panels and a few house-styled controls. The navigator tests cover panel
 * widths that follow the number of visible buttons, a caption that falls back to the record count,
 * and button enablement that tracks the dataset's state. They also check the message the Post
 * button sends before it posts. NumbersTable supplies small open datasets, and PostClickWatcher
 * listens application-wide for the post message and records the dataset's state at each one. The
 * last two tests only check the default look of labels, group boxes, buttons, toolbars and the
 * password edit.
 */
#include "framework/db/MemTable.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/controls/TsLabel.h"
#include "framework/widgets/controls/TsToolBar.h"
#include "framework/widgets/controls/TsToolBarPanel.h"
#include "framework/widgets/controls/TscxButton.h"
#include "framework/widgets/controls/TscxGroupBox.h"
#include "framework/widgets/controls/TscxPasswordEdit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace qv::test {

namespace {

// Builds an open table with one Int32 field holding 1 to records and leaves it on the first
// record; zero records gives an open, empty table.
std::unique_ptr<TMemTable> NumbersTable(int records)
{
    TTableDef def{"Numbers", QString(), {}, {}};
    def.Fields = {{"Number", QString(), TFieldKind::Int32, 10, 0, {}, false}};
    auto table = std::make_unique<TMemTable>(def);
    table->open();
    for (int i = 1; i <= records; ++i) {
        table->append();
        table->field(0).setAsInteger(i);
        table->post();
    }
    table->first();
    return table;
}

// Notes the state of a dataset at the moment WM_POSTCLICKED arrives anywhere.
class PostClickWatcher : public QObject {
public:
    // Installed on the application, so a message sent to any object is seen. Only a reference to
    // the dataset is kept, so the dataset must outlive the watcher.
    explicit PostClickWatcher(const TDataSet &dataSet) : m_dataSet(dataSet)
    {
        qApp->installEventFilter(this);
    }
    // The filter is removed here because the application outlives each watcher.
    ~PostClickWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (const TAppMessage *message = TAppMessage::from(event);
            message && message->number() == WM_POSTCLICKED)
            statesSeen.push_back(m_dataSet.state());
        // Returns false so the message still reaches its target.
        return false;
    }

    std::vector<TDataSetState> statesSeen;

private:
    const TDataSet &m_dataSet;
};

TEST(NavPanel, AnEditPanelHasNineButtonsOf30PixelsUnlessItsCaptionIsWider)
{
    QWidget window;
    TsDBNavEditPanel panel(&window);
    // The edit panel shows nine buttons, without Edit. Its width is 9 × 30 + 4 = 274, the same
    // rule that gives 12 × 30 + 4 for the twelve-button panel below.
    EXPECT_EQ(panel.sDBNavigator->ButtonCount(), 9);
    EXPECT_FALSE(panel.sDBNavigator->visibleButtons() & NavButton(TNavigateBtn::nbEdit));
    EXPECT_EQ(panel.width(), 274);

    const QString wide(60, u'W');
    // Sixty wide letters are wider than the buttons, so the panel grows to fit the caption.
    panel.SetCaption(wide);
    EXPECT_GT(panel.width(), 274);
    EXPECT_EQ(panel.sTextLabel->text(), wide);
}

TEST(NavPanel, AnEmptyCaptionShowsTheRecordCountOfAnOpenDatasetOnly)
{
    QWidget window;
    TsDBNavPanel panel(&window);
    const auto table = NumbersTable(12);
    panel.setDataSource(table.get());
    panel.SetCaption(QString());
    EXPECT_EQ(panel.sTextLabel->text(), "Number of records: 12");
    // An empty caption asks for the count, but only an open dataset supplies one; after the close,
    // the earlier text stays.
    table->close();
    panel.SetCaption(QString());
    EXPECT_EQ(panel.sTextLabel->text(), "Number of records: 12");
    EXPECT_EQ(panel.width(), 12 * 30 + 4) << "all twelve buttons";
}

TEST(NavPanel, TheNavigatorKeeps28PixelsOfHeight)
{
    TsDBNavigator navigator;
    for (const int height : {10, 28, 80}) {
        // Whatever height is asked for, the navigator keeps 28 pixels.
        navigator.resize(200, height);
        EXPECT_EQ(navigator.height(), 28);
    }
}

TEST(NavPanel, VisibleButtonsKeepThePanelsSize)
{
    QWidget window;
    TsDBNavEditPanel panel(&window);
    const QSize size = panel.size();
    const TNavButtonSet set = NavButton(TNavigateBtn::nbFirst) | NavButton(TNavigateBtn::nbLast);
    // Hiding buttons shrinks only the navigator, to 2 × 30 = 60 pixels; the panel keeps its size.
    panel.setVisibleButtons(set);
    EXPECT_EQ(panel.visibleButtons(), set);
    EXPECT_EQ(panel.sDBNavigator->ButtonCount(), 2);
    EXPECT_EQ(panel.sDBNavigator->width(), 60);
    EXPECT_EQ(panel.size(), size);
    // ButtonVisible adds one button to the current set rather than replacing it.
    panel.ButtonVisible(TNavigateBtn::nbEdit, true);
    EXPECT_EQ(panel.sDBNavigator->ButtonCount(), 3);
}

TEST(NavPanel, ButtonsFollowTheDatasetsState)
{
    using B = TNavigateBtn;
    TsDBNavigator navigator;
    const auto table = NumbersTable(3);
    navigator.setDataSource(table.get());
    auto enabled = [&](B button) { return navigator.button(button)->isEnabled(); };
    struct Case {
        const char *step;
        std::function<void()> act;
        std::vector<B> on, off;
    };
    // The cases run in order on one table, so each starts from the state the previous one left:
    // browsing on record 1, then editing it, then closed.
    const Case cases[] = {
        {"first",
         [&] { table->first(); },
         {B::nbNext, B::nbEdit, B::nbDelete},
         {B::nbPost, B::nbCancel, B::nbApplyUpdates}},
        {"edit", [&] { table->edit(); }, {B::nbPost, B::nbCancel}, {B::nbEdit}},
        {"closed", [&] { table->close(); }, {}, {B::nbFirst, B::nbInsert, B::nbRefresh}},
    };
    for (const Case &c : cases) {
        c.act();
        // The button's number in the message identifies which button failed.
        for (B b : c.on) EXPECT_TRUE(enabled(b)) << c.step << " " << int(b);
        for (B b : c.off) EXPECT_FALSE(enabled(b)) << c.step << " " << int(b);
    }
}

TEST(NavPanel, PostTellsTheWorkWindowBeforeThePostAndAFailedPostStillThrows)
{
    TsDBNavigator navigator;
    const auto table = NumbersTable(1);
    navigator.setDataSource(table.get());
    PostClickWatcher watcher(*table);

    // The edit puts the table in Edit state. The watcher's single entry therefore shows that the
    // message arrived before the post switched the table back to Browse.
    table->edit();
    table->field(0).setAsInteger(5);
    navigator.button(TNavigateBtn::nbPost)->click();
    ASSERT_EQ(watcher.statesSeen, std::vector<TDataSetState>{TDataSetState::Edit});
    EXPECT_EQ(table->state(), TDataSetState::Browse);

    // With the post refused, the message is still sent (a second entry), the exception leaves
    // PostButtonClick, and the record stays in Edit.
    table->BeforePost = [](TDataSet &) { throw std::runtime_error("refused"); };
    table->edit();
    EXPECT_THROW(navigator.PostButtonClick(), std::runtime_error);
    EXPECT_EQ(watcher.statesSeen.size(), 2u);
    EXPECT_EQ(table->state(), TDataSetState::Edit);
}

TEST(HouseControls, CarryTheHouseDefaults)
{
    QWidget window;
    const TsLabel label(&window);
    const TscxGroupBox groupBox(&window);
    const TscxButton button(&window);
    for (const QWidget *control :
         {static_cast<const QWidget *>(&label), static_cast<const QWidget *>(&groupBox),
          static_cast<const QWidget *>(&button)}) {
        // Each control takes the given parent and a 9-point font.
        EXPECT_EQ(control->parentWidget(), &window);
        EXPECT_EQ(control->font().pointSize(), 9);
    }
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(TsToolBar().toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // A default toolbar shows text under its icons, and the toolbar panel has no left contents
    // margin.
    EXPECT_EQ(TsToolBarPanel().contentsRect().left(), 0);
}

TEST(HouseControls, APasswordEditHidesWithMiddleDotsUntilRevealed)
{
    TscxPasswordEdit edit;
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    // The password character is read from the style hint and must be the middle dot.
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), 0xB7);
    EXPECT_EQ(edit.font().family(), "Zubrintek");
    // The reveal action switches the echo mode both ways.
    edit.revealAction()->setChecked(true);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    edit.revealAction()->setChecked(false);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

}  // namespace

}  // namespace qv::test

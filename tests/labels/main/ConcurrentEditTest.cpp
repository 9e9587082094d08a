#include "tests/labels/main/OtherWorkstationFixture.h"

#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/services/AppExceptionHandler.h"

#include <functional>

namespace qv::test {
namespace {

using Item = std::pair<std::string, std::string>;  // Style, Description

// The other workstation saves or deletes the window's first item while the window edits it.
class ConcurrentEdit : public OtherWorkstation {
protected:
    // The first item as the other workstation finds it.
    std::unique_ptr<TTable> otherFirstItem()
    {
        return otherTable(LabelsTableName, QStringLiteral("Label Number"));
    }

    void otherSaves(const Item &item)
    {
        const auto items = otherFirstItem();
        items->edit();
        items->fieldByName(QStringLiteral("ItemCode"))
            .setAsString(QString::fromStdString(item.first));
        items->fieldByName(QStringLiteral("Description"))
            .setAsString(QString::fromStdString(item.second));
        items->post();
    }

    Item stored()
    {
        const auto items = otherFirstItem();
        return {items->fieldByName(QStringLiteral("ItemCode")).asString().toStdString(),
                items->fieldByName(QStringLiteral("Description")).asString().toStdString()};
    }

    Item shown() const
    {
        return {window->ui->edStyle->text().toStdString(),
                window->ui->edDescription->text().toStdString()};
    }

    // The window shows its first item B-2 "Bananas" as stored; the other workstation then changes
    // its description and this one types another style over it.
    void editAfterTheOtherSaved()
    {
        window->tblItm().cancel();
        otherSaves({"B-2", "Bananas"});
        window->tblItm().refresh();
        window->tblItm().first();
        QCoreApplication::processEvents();
        ASSERT_EQ(shown(), Item("B-2", "Bananas"));
        otherSaves({"B-2", "Plantains"});
        TDBEdit *editor = window->ui->edStyle;
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("B-3"));
        boxes.choiceBoxes.clear();
    }

    // As the program's event guard delivers the user's action: what it throws goes to the
    // program's error handling.
    static void deliver(const std::function<void()> &action)
    {
        try {
            action();
        } catch (...) {
            HandleAppException(std::current_exception());
            ShowPendingExceptionBoxes();
        }
    }

    void click(TNavigateBtn button)
    {
        deliver([&] { window->ui->sDBNavEditPanel1->sDBNavigator->button(button)->click(); });
    }
};

constexpr int NoChoice = -1, KeepTheirs = 0, Reload = 1, SaveOver = 2;

TEST_F(ConcurrentEdit, PostAsksWhatBecomesOfAnItemSavedElsewhereAndEachAnswerDoesWhatItSays)
{
    const struct {
        int answer;
        Item storedAfter;
        Item shownAfter;
        bool editing;
    } cases[] = {
        {KeepTheirs, {"B-2", "Plantains"}, {"B-2", "Plantains"}, false},
        // Both changes, unsaved, to be checked.
        {Reload, {"B-2", "Plantains"}, {"B-3", "Plantains"}, true},
        {SaveOver, {"B-3", "Bananas"}, {"B-3", "Bananas"}, false},
        // The box closed without an answer: nothing changes.
        {NoChoice, {"B-2", "Plantains"}, {"B-3", "Bananas"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        editAfterTheOtherSaved();
        boxes.choiceAnswer = c.answer;
        click(TNavigateBtn::nbPost);
        ASSERT_EQ(boxes.choiceBoxes.size(), 1u);
        const auto &question = boxes.choiceBoxes[0];
        EXPECT_EQ(question.heading, "Another workstation changed this item.");
        EXPECT_EQ(question.choices, QStringList({"&Keep Theirs", "&Reload", "&Save Over"}));
        EXPECT_EQ(question.defaultChoice, Reload);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(stored(), c.storedAfter);
        EXPECT_EQ(shown(), c.shownAfter);
        EXPECT_EQ(window->tblItm().state() == TDataSetState::Edit, c.editing);
    }

    // Reloaded, the item is posted as checked, with no question while nobody saved it meanwhile.
    editAfterTheOtherSaved();
    boxes.choiceAnswer = Reload;
    click(TNavigateBtn::nbPost);
    click(TNavigateBtn::nbPost);
    EXPECT_EQ(boxes.choiceBoxes.size(), 1u);
    EXPECT_EQ(stored(), Item("B-3", "Plantains"));
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Browse);
}

TEST_F(ConcurrentEdit, EveryRoadThatPostsTheItemAsksFirst)
{
    const struct {
        const char *road;
        std::function<void()> take;
        int answer;
        Item storedAfter;
    } roads[] = {
        {"Next", [this] { click(TNavigateBtn::nbNext); }, KeepTheirs, {"B-2", "Plantains"}},
        {"arrow key in the grid",
         [this] {
             TscxGrid *grid = window->ui->grdItm;
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_Down);
         },
         SaveOver,
         {"B-3", "Bananas"}},
        {"closing the window", [this] { window->close(); }, KeepTheirs, {"B-2", "Plantains"}},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        if (!window)
            openShownWindow();
        editAfterTheOtherSaved();
        boxes.choiceAnswer = road.answer;
        road.take();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(boxes.choiceBoxes.size(), 1u);
        EXPECT_EQ(stored(), road.storedAfter);
        // The answer settled the item and the road went on: to the next item, or out.
        if (window)
            EXPECT_EQ(window->tblItm().fieldByName(QStringLiteral("ItemCode")).asString(), "C-3");
        else
            closeWindow();
    }
    EXPECT_FALSE(window);

    // Reloaded to be checked, the window stays open; closed again, it stores both changes.
    openShownWindow();
    editAfterTheOtherSaved();
    boxes.choiceAnswer = Reload;
    window->close();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(shown(), Item("B-3", "Plantains"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    closeWindow();
    EXPECT_EQ(boxes.choiceBoxes.size(), 1u);
    EXPECT_EQ(stored(), Item("B-3", "Plantains"));
}

TEST_F(ConcurrentEdit, AnItemDeletedElsewhereIsToldAtPostAndTheTypedTextStays)
{
    TDBEdit *editor = window->ui->edStyle;
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("B-3"));
    otherFirstItem()->deleteRecord();
    click(TNavigateBtn::nbPost);
    EXPECT_TRUE(boxes.choiceBoxes.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(
        boxes.boxes[0].message.contains("The record no longer exists: another user deleted it."))
        << boxes.boxes[0].heading.toStdString() << " / " << boxes.boxes[0].message.toStdString();
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Edit);
    EXPECT_EQ(shown().first, "B-3");
}

}  // namespace
}  // namespace qv::test

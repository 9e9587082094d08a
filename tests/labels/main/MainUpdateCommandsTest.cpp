/*
 * Runs the Help tab's update commands and the update notice while the update environment reports
 * no connection. Set-up installs an environment whose only override is an isOnline that returns
 * false, and tear-down restores the default before the base tear-down runs. The software update
 * button, its two menu entries and the notice each produce one recorded message box. The periodic
 * check message adds no box and leaves the notice hidden.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/update/OnlineUpdate.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace qv::test {
namespace {

// The Help tab's update commands and the update notice run an update in their modes; offline
// each says "No Internet", and the periodic check keeps the notice hidden.
class MainUpdateCommands : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TUpdateRunEnvironment offline;
        offline.isOnline = [] { return false; };
        SetUpdateRunEnvironment(offline);
    }
    void TearDown() override
    {
        // A default-constructed environment is put back so later tests do not run offline.
        SetUpdateRunEnvironment({});
        MainWindowFixture::TearDown();
    }
};

TEST_F(MainUpdateCommands, EachCommandRunsAnUpdateAndOfflineSaysNoInternet)
{
    openWindow().show();
    auto *softwareUpdate = window->findChild<QToolButton *>(QStringLiteral("btnSoftwareUpdate"));
    ASSERT_NE(softwareUpdate, nullptr);
    ASSERT_NE(softwareUpdate->menu(), nullptr);
    const QList<QAction *> actions = softwareUpdate->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Check for Updates");
    EXPECT_EQ(actions[1]->text(), "Unconditional Update");
    auto *notice = window->findChild<QToolButton *>(QStringLiteral("barCheckUpdates"));
    ASSERT_NE(notice, nullptr);

    softwareUpdate->click();
    for (QAction *action : actions) action->trigger();
    notice->click();
    // Four boxes are expected, one each from the button, the two menu actions and the notice.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    for (const auto &box : boxes.boxes) {
        EXPECT_EQ(box.heading, "Zubrintek Internet Update");
        EXPECT_EQ(box.message, "No Internet");
    }

    // Sends the periodic check straight to the window. Offline, it must neither show the notice
    // nor open another box.
    SendAppMessage(window, WM_CHECKUPDATES);
    EXPECT_TRUE(notice->isHidden());
    EXPECT_EQ(boxes.boxes.size(), 4u);
}

}  // namespace
}  // namespace qv::test

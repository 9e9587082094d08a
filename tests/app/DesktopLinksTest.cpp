#include <gtest/gtest.h>

#include "tests/app/RunningProgram.h"
#include "tests/support/TestFiles.h"

// What the main window hands to the desktop (the user guide, the maker's web site) goes through
// the desktop's launcher, xdg-open; one that cannot open it must not leave the user waiting for a
// browser that never comes.

namespace {

// Where a user clicks in the main window, relative to its top left corner.
const QPoint HelpTab(330, 12);
const QPoint WebSite(40, 57);

TEST(DesktopLinks, AGuidePageOrLinkTheDesktopCannotOpenIsTold)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    // An xdg-open as a desktop without a browser has it: it notes what it was given and fails
    // with its code for "no program to open it".
    QTemporaryDir launchers;
    const QString given = launchers.filePath("given");
    writeFile(launchers.filePath("xdg-open"),
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + given.toUtf8() + "'\nexit 3\n");
    QFile(launchers.filePath("xdg-open")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    QProcessEnvironment environment = display.environment();
    environment.insert("PATH", launchers.path() + ':' + qEnvironmentVariable("PATH"));
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
    AnswerTheLogin(program, display, "Return");
    const QString main = display.waitForWindow(IsMainWindow, 90000);
    ASSERT_FALSE(main.isEmpty()) << program.account();
    QTest::qWait(2000);
    display.focus(main);

    display.press("F1");
    const bool guideTold =
        program.waitForMessage("The user guide cannot be opened in the browser.");
    EXPECT_TRUE(guideTold) << program.account();
    EXPECT_TRUE(program.errors.contains("No program is set up on this desktop to open it."));
    EXPECT_TRUE(qv::test::FileBytes(given).contains("/help/")) << program.account();
    if (guideTold) {
        QTest::qWait(3000);
        display.press("Return");
    }

    display.focus(main);
    display.click(display.windowPosition(main) + HelpTab);
    display.click(display.windowPosition(main) + WebSite);
    ASSERT_TRUE(program.waitForMessage("EX_Error")) << program.account();
    EXPECT_TRUE(qv::test::FileBytes(given).contains("https://www.zubrintek.com"));
    QTest::qWait(3000);
    display.press("Return");
    EXPECT_EQ(program.terminate(), 0) << program.account();
}

}  // namespace

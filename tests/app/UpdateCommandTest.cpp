#include <gtest/gtest.h>

#include "framework/net/NetworkInfo.h"
#include "tests/app/RunningProgram.h"
#include "tests/app/StartUpSteps.h"
#include "tests/support/TestFiles.h"
#include "tests/update/TestSigner.h"
#include "tests/update/UpdateTestServer.h"

#include <QDateTime>

// Help > Software Update finds a control file whose signature does not verify, as an answer that
// did not come from the maker has: the box says that the update description is not the maker's,
// the session's log says why it was refused, and nothing is installed. No build trusts the key
// it is signed with, so this holds for every configuration.
TEST(UpdateCommand, AControlFileThatDoesNotVerifyIsSaidAndItsReasonLogged)
{
    if (!qv::IsOnline())
        GTEST_SKIP() << "an update runs only on a machine with a network";
    const qv::test::TestSigner stranger;
    QTemporaryDir served, dataHome;
    ASSERT_TRUE(qv::test::WriteFileBytes(
        served.filePath("qv3/QV3.INF"),
        stranger.signedControl(qv::test::UpdateOffer("3.3.0.0", "QV3", "bin/QV3", "new build"))));
    // Alive for as long as a sanitizer build under load takes to reach its main window.
    const qv::test::UpdateTestServer server(served.path(),
                                            qv::test::UpdateTestServer::Transport::Plain, -1, 600);
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    writeFile(appSystemIni(dataHome.path()),
              "[Update]\nCheck for Updates=0\nUpdate URL Connection Type=1\nUpdate Server=" +
                  server.host().toUtf8() + "\n");
    const QDateTime programBefore = QFileInfo(QV3_EXECUTABLE).lastModified();

    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    AnswerTheLogin(program, display, "Return");
    ASSERT_TRUE(program.waitForMessage("Start-up: 11 message loop", 60000)) << program.account();
    const QString main = display.waitForWindow(IsMainWindow, 60000);
    ASSERT_FALSE(main.isEmpty()) << program.account();
    ClickSoftwareUpdate(display, main);
    ASSERT_TRUE(program.waitForMessage(
        "The update description is not signed by the maker. Nothing was installed.", 60000))
        << program.account();
    EXPECT_TRUE(program.errors.contains("Update: the control file at http://" + server.host() +
                                        "/qv3/QV3.INF was refused: its signature does not verify"))
        << program.account();
    EXPECT_FALSE(program.errors.contains("Unknown Error.")) << program.account();
    pressInTheBox(display, "Return");
    EXPECT_EQ(program.terminate(), 0) << program.account();
    EXPECT_EQ(QFileInfo(QV3_EXECUTABLE).lastModified(), programBefore);
}

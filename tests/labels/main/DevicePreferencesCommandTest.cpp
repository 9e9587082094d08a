/*
 * Checks that a scanner picked in the Device Preferences dialog starts reading at once. A
 * pseudo-terminal serves as a serial scanner named Counter in the scanners file, and the dialog
 * picks that scanner. A code written to the line must then move the window to that item. The suite
 * calls CupsTestServer::use once, and each test is skipped when that server is unavailable.
 */
#include "framework/core/RegistryStandIn.h"
#include "labels/TdlgDevicePreferences.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/labels/main/MainWindowFixture.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/ModalDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace qv::test {

namespace {

class DevicePreferencesCommand : public MainWindowFixture {
protected:
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        // The skip happens before MainWindowFixture::SetUp builds anything.
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
        MainWindowFixture::SetUp();
    }

    // The Device Preferences command, with `use` working the dialog it opens.
    void runCommand(const std::function<void(TdlgDevicePreferences &)> &use)
    {
        // Fails the test with the message below when the command opens no TdlgDevicePreferences.
        EXPECT_TRUE(WorkModalDialog<TdlgDevicePreferences>(
            [this] { window->ButtonClick(MainCommand::DevicePreferences); }, use))
            << "the command opened no dialog";
    }

    QString itemCode() const
    {
        return window->tblItm().fieldByName(QStringLiteral("ItemCode")).asString();
    }
};

TEST_F(DevicePreferencesCommand, AScannerChosenThereReadsAtOnce)
{
    PseudoTerminal scannerLine;
    ASSERT_TRUE(scannerLine.ready());
    folder.write(QLatin1String(ScannersConfigFile),
                 "[Counter]\nBackend=Serial\nDevice=" + scannerLine.devicePath().toUtf8() + "\n");
    storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"));
    storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
    // Emptied so that the check after the dialog shows the dialog itself stored Counter.
    AppSystemSettings.OposScanner.clear();
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    runCommand([](TdlgDevicePreferences &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("edScanner"))
            ->setCurrentText(QStringLiteral("Counter"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    EXPECT_EQ(AppSystemSettings.OposScanner, QStringLiteral("Counter"));
    scannerLine.send("B-2\r\n");
    // Reading is asynchronous, so this polls for up to 5000 ms until the current item's code is
    // B-2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return itemCode() == "B-2"; }, 5000));
}

}  // namespace

}  // namespace qv::test

/*
 * Tests the main shell window. It covers ribbon items and quick-access links running commands, the
 * toolbar and settings files saved on close, the live form scale, the status bar panels and
 * bottom-panel messages, scanned barcodes, a close refused by a work window, and the update timer
 * and notice. Each test builds its windows through the fixture's newShell and newWorkForm. The
 * fixture keeps files in its data folder and records message boxes instead of showing them.
 */
#include "tests/widgets/windows/mainform/MainFormTest.h"

#include "framework/devices/ScannerControl.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/services/TDataSystem.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/FileSizeLimit.h"

#include <QProgressBar>
#include <QSpinBox>
#include <QTest>

#include <limits>

namespace qv::test {

namespace {

// Splits file text into lines and drops empty ones, so a trailing newline adds no entry.
QStringList Lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

// Collects the object names of the quick-access links in their toolbar order.
QStringList LinkNames(const TShellForm &shell)
{
    QStringList names;
    for (const QAbstractButton *item : shell.ribbon->quickAccess()->links())
        names << item->objectName();
    return names;
}

TEST_F(MainFormTest, RibbonItemsAndTheirToolbarLinksRunTheCommandOfTheirTag)
{
    TShellForm *shell = newShell();
    struct Case {
        const char *item;
        int tag;
    };
    const Case cases[] = {{"btnNew", 1}, {"btnDelete", 2}, {"btnPrint", 3}, {"btnFind", 4}};
    // Each item is clicked once on the ribbon and once through its quick-access link, named "qat_"
    // plus the item's name, so its tag must be recorded twice.
    for (const Case &c : cases) {
        shell->commands.clear();
        QTest::mouseClick(shell->item(c.item), Qt::LeftButton);
        ASSERT_TRUE(shell->ribbon->quickAccess()->addLink(shell->item(c.item)));
        const QString link = QStringLiteral("qat_") + c.item;
        QTest::mouseClick(shell->ribbon->quickAccess()->findChild<QToolButton *>(link),
                          Qt::LeftButton);
        EXPECT_EQ(shell->commands, QList<int>({c.tag, c.tag})) << c.item;
    }
    // Adding a link for an item that already has one is refused.
    EXPECT_FALSE(shell->ribbon->quickAccess()->addLink(shell->item("btnNew")));
}

TEST_F(MainFormTest, QuickAccessItemsOfACategorySurviveClosingAndReopening)
{
    TShellForm *shell = newShell();
    for (const char *name : {"btnFind", "btnPrint", "btnNew"})
        shell->ribbon->quickAccess()->addLink(shell->item(name));
    ASSERT_TRUE(shell->close());
    // Lets the closed shell be deleted before the toolbar file is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Lines(data.read("QV3Access.Ini")), QStringList({"btnFind", "btnNew"}));

    // On loading, unknown names, empty lines and btnPrint are dropped and surrounding spaces are
    // trimmed, which leaves btnFind and btnNew.
    data.write("QV3Access.Ini", "btnFind\nbtnUnknown\n\nbtnPrint\n btnNew \n");
    EXPECT_EQ(LinkNames(*newShell()), QStringList({"btnFind", "btnNew"}));
}

// A full disk at closing: the toolbar and settings files stay whole as they were, and one box
// names each file that could not be saved.
TEST_F(MainFormTest, ClosingOnAFullDiskKeepsTheOldFilesAndSaysSo)
{
    const QByteArray toolbar = "btnFind\nbtnNew\n";
    const QByteArray settings = "[General]\nUsername=Anna\nForm Scale=150\nLanguage=2\n";
    data.write("QV3Access.Ini", toolbar);
    data.write("AppSystem.ini", settings);
    TShellForm *shell = newShell();
    shell->ribbon->quickAccess()->addLink(shell->item("btnPrint"));
    {
        // The size limit holds only within this block, so the saves at close fail while later
        // reads work normally.
        const FileSizeLimit fullDisk(4);
        ASSERT_TRUE(shell->close());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(data.read("QV3Access.Ini"), toolbar);
    EXPECT_EQ(data.read("AppSystem.ini"), settings);
    // Both failures are reported in a single box whose message names each file's path.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Ini file cannot be saved.");
    for (const char *file : {"QV3Access.Ini", "AppSystem.ini"})
        EXPECT_TRUE(boxes.boxes[0].message.contains(data.path(file)))
            << file << " not in " << boxes.boxes[0].message.toStdString();
}

TEST_F(MainFormTest, AMissingToolbarFileLeavesTheToolbarAsDesigned)
{
    EXPECT_TRUE(LinkNames(*newShell()).isEmpty());
}

TEST_F(MainFormTest, FormScaleIsAppliedLiveFromFiftyToThreeHundredPercent)
{
    TShellForm *shell = newShell();
    auto *content = new QLabel(QStringLiteral("Item Description"), shell);
    TWorkForm *work = newWorkForm();
    // The work window's font size is kept to show that the scale changes only the main window.
    const int workFont = work->font().pointSize();
    QSpinBox editor;
    editor.setRange(0, 999);
    struct Case {
        int scale;
        int largeIcon;
        int smallIcon;
        int statusFont;
    };
    // 4.5 points round to the even 4.
    const Case cases[] = {{50, 16, 8, 4}, {300, 96, 48, 27}, {100, 32, 16, 9}};
    int previous = AppSystemSettings.FormScale;
    for (const Case &c : cases) {
        // The content font is read before each change because the scale applies relative to the
        // previous one: going from 50 to 300 makes it six times larger.
        const double contentFont = content->font().pointSizeF();
        editor.setValue(c.scale);
        shell->updateMainFormScale(editor, content);
        QCoreApplication::processEvents();
        EXPECT_EQ(AppSystemSettings.FormScale, c.scale);
        EXPECT_EQ(shell->ribbon->largeIconSize(), c.largeIcon) << c.scale;
        EXPECT_EQ(shell->item("btnPrint")->iconSize().width(), c.smallIcon) << c.scale;
        EXPECT_EQ(shell->ribbon->font().pointSize(), c.statusFont) << c.scale;
        EXPECT_EQ(shell->mainBar->font().pointSize(), c.statusFont) << c.scale;
        // The status bar's height stays at ScaleValue(23) whatever the form scale.
        EXPECT_EQ(shell->mainBar->height(), ScaleValue(23)) << c.scale;
        EXPECT_NEAR(content->font().pointSizeF(), contentFont * c.scale / previous, 0.01)
            << c.scale;
        EXPECT_TRUE(shell->updatesEnabled());
        previous = c.scale;
    }
    // Three scale changes give three calls of the shell's scale hook.
    EXPECT_EQ(shell->scaleHooks, 3);
    EXPECT_EQ(work->font().pointSize(), workFont);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainFormTest, AScaleOutsideFiftyToThreeHundredIsRefused)
{
    TShellForm *shell = newShell();
    QSpinBox editor;
    editor.setRange(0, 999);
    // 49 and 301 lie just outside the range. Each gives one box and resets both the editor and the
    // setting to 100, leaving the large icons at 32.
    for (int scale : {49, 301}) {
        boxes.boxes.clear();
        editor.setValue(scale);
        shell->updateMainFormScale(editor);
        ASSERT_EQ(boxes.boxes.size(), 1u) << scale;
        EXPECT_EQ(boxes.boxes[0].heading, "Form Scale must be in between 50 and 300.");
        EXPECT_EQ(editor.value(), 100);
        EXPECT_EQ(AppSystemSettings.FormScale, 100);
        EXPECT_EQ(shell->ribbon->largeIconSize(), 32);
    }
}

TEST_F(MainFormTest, StatusBarNamesTheBusinessAndUserAndSharesTheFreeWidth)
{
    TShellForm *shell = newShell();
    EXPECT_EQ(shell->mainBar->panelText(2), "Company Name: Corner Shop");
    EXPECT_EQ(shell->mainBar->panelText(3), "Username: Anna");
    shell->mainBar->setPanelWidth(1, 400);
    shell->setMinimumSize(0, 0);
    shell->resize(1000, 500);
    QCoreApplication::processEvents();
    ASSERT_EQ(shell->width(), 1000);
    // 1000 - (100 + 400) - 4 x 2 between the panels = 492 free pixels: the wait and message
    // panels show only in the names' place.
    EXPECT_EQ(shell->mainBar->panelWidth(2), 271);
    EXPECT_EQ(shell->mainBar->panelWidth(3), 221);
}

TEST_F(MainFormTest, AMainWindowWithAGridGetsTheStatusBarOfAWorkWindow)
{
    for (bool withGrid : {true, false}) {
        // The global is reset before each shell, so only create() can set it, from showsItsGrid.
        MainFormHasGrid = false;
        auto *shell = new TShellForm;
        shell->showsItsGrid = withGrid;
        shell->create();
        EXPECT_EQ(MainFormHasGrid, withGrid);
        EXPECT_EQ(shell->statusBar() != nullptr, withGrid);
        delete shell;
    }
}

TEST_F(MainFormTest, BottomPanelMessagesShowAndClearTheMessagePanel)
{
    TShellForm *shell = newShell();
    TStatusBar &bar = *shell->mainBar;
    struct Case {
        int number;
        bool messageShown;
        bool progressShown;
    };
    // Show and both progress messages show the message panel (panel 5) and hide panel 2, and only
    // the progress ones show the bar. Clear hides both again.
    const Case cases[] = {{WM_BOTTOMPANELSHOW, true, false},
                          {WM_BOTTOMPANELPROGRESS, true, true},
                          {WM_BOTTOMPANELCLEAR, false, false},
                          {WM_BOTTOMPANELPROGRESSNOLOCK, true, true},
                          {WM_BOTTOMPANELCLEAR, false, false}};
    for (const Case &c : cases) {
        SendAppMessage(shell, c.number, QStringLiteral("Importing items"), QString());
        EXPECT_EQ(bar.isPanelVisible(5), c.messageShown) << c.number;
        EXPECT_EQ(bar.isPanelVisible(2), !c.messageShown) << c.number;
        EXPECT_EQ(bar.progressBar()->isVisible(), c.progressShown) << c.number;
    }
    SendAppMessage(shell, WM_BOTTOMPANELPROGRESS, QStringLiteral("Importing items"), QString());
    // Position 50 of 200 gives a progress value of 25, a percentage.
    SendAppMessage(shell, WM_BOTTOMPANELPOSITION, 50, 200);
    EXPECT_EQ(bar.progressBar()->value(), 25);
    SendAppMessage(shell, WM_BOTTOMPANELTEXT, QStringLiteral("Item 50 of 200"), QString());
    EXPECT_EQ(bar.panelText(5), "Item 50 of 200");
}

TEST_F(MainFormTest, ScannedCodesGoToTheActiveWorkWindowUnlessTheMainWindowTakesThem)
{
    TShellForm *shell = newShell();
    TWorkForm *work = newWorkForm();
    // With no scanner procedure set, the code goes to the active work window.
    shell->appOPOSScannerDataEvent(QStringLiteral("4006381333931"));
    EXPECT_EQ(work->scannedCodes, QStringList({"4006381333931"}));

    int procedureRuns = 0;
    // Once a procedure is set, the main window takes the code and the work window gets nothing
    // more.
    shell->setScannerProc([&procedureRuns] { ++procedureRuns; });
    shell->appOPOSScannerDataEvent(QStringLiteral("96385074"));
    EXPECT_EQ(procedureRuns, 1);
    EXPECT_EQ(work->scannedCodes.size(), 1);
}

TEST_F(MainFormTest, AScannerResetWithoutAScannerNameHidesTheIndicator)
{
    TShellForm *shell = newShell();
    shell->barcodeState->show();
    // Reopen and then reset, with no scanner name configured, leave no device and hide the
    // indicator.
    for (int number : {WM_SCANNERREOPEN, WM_SCANNERRESET}) SendAppMessage(shell, number);
    EXPECT_EQ(shell->scanner().ScannerDevice(), nullptr);
    EXPECT_FALSE(shell->barcodeState->isVisible());
}

TEST_F(MainFormTest, AnUnpluggedScannerIsTakenUpAgainByTheReopenMessage)
{
    // A pseudo-terminal plays a serial scanner. DeviceLink gives Scanners.ini a fixed path that
    // can later be pointed at another terminal.
    PseudoTerminal gone;
    DeviceLink plug(gone);
    data.write("Scanners.ini", "[Counter]\nBackend=Serial\nDevice=" + plug.path().toUtf8());
    AppSystemSettings.OposScanner = QStringLiteral("Counter");
    TShellForm *shell = newShell();
    TWorkForm *work = newWorkForm();
    gone.send("A1\r");
    ASSERT_EQ(work->scannedCodes, QStringList{"A1"});

    gone.unplug();
    // The wait gives the shell time to notice the lost device and show its box.
    QTest::qWait(200);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The barcode scanner was disconnected.");

    PseudoTerminal again;
    // The link now leads to a new terminal. The reopen message takes it up without another box,
    // and its codes reach the work window.
    plug.pointTo(again);
    SendAppMessage(shell, WM_SCANNERREOPEN);
    again.send("B2\r");
    EXPECT_EQ(work->scannedCodes, (QStringList{"A1", "B2"}));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(MainFormTest, AWindowThatRefusesToCloseKeepsTheMainWindowOpenAndUnsaved)
{
    TShellForm *shell = newShell();
    shell->ribbon->quickAccess()->addLink(shell->item("btnFind"));
    TWorkForm *work = newWorkForm();
    // A work window that refuses to close stops the shell's close before anything is saved, so
    // neither the toolbar file nor the settings file is written.
    work->setFormCanClose(false);
    EXPECT_FALSE(shell->close());
    EXPECT_TRUE(shell->isVisible());
    EXPECT_FALSE(QFile::exists(AccessIniFileName));
    EXPECT_FALSE(QFile::exists(data.path(SystemIniFileName)));

    work->setFormCanClose(true);
    // Once closing is allowed, close saves both files, with the settings holding the scale of 125.
    AppSystemSettings.FormScale = 125;
    EXPECT_TRUE(shell->close());
    EXPECT_TRUE(QFile::exists(AccessIniFileName));
    EXPECT_TRUE(data.read(SystemIniFileName).contains("125"));
}

TEST_F(MainFormTest, TheUpdateTimerAndNoticeFollowTheSettings)
{
    TDataSystem dataSystem;
    DataSystem = &dataSystem;
    struct Case {
        int minutes;
        bool active;
        int interval;
    };
    // A negative interval switches the timer off; a huge one is held at what the timer counts.
    for (const Case &c :
         {Case{30, true, 1800000}, Case{0, false, 0}, Case{-5, false, 0},
          Case{std::numeric_limits<int>::max(), true, MaxCheckForUpdatesInterval * 60000}}) {
        SCOPED_TRACE(c.minutes);
        AppSystemSettings.CheckForUpdatesInterval = c.minutes;
        TShellForm *shell = newShell();
        // 30 minutes gives 1800000 ms. Zero or a negative value turns the timer off with interval
        // 0, and the largest int is held at MaxCheckForUpdatesInterval minutes.
        EXPECT_EQ(dataSystem.SystemTimer.interval(), c.interval);
        EXPECT_EQ(dataSystem.SystemTimer.isActive(), c.active);
        // Each shell is deleted, so the next case's shell applies its settings afresh.
        delete shell;
    }
    // The pointer is cleared because dataSystem is a local that ends with the test.
    DataSystem = nullptr;

    TShellForm *shell = newShell();
    for (bool newer : {true, false}) {
        // The check's result decides whether the update notice shows after WM_CHECKUPDATES.
        shell->setNewVersionCheck([newer] { return newer; });
        SendAppMessage(shell, WM_CHECKUPDATES);
        EXPECT_EQ(shell->updateNotice->isVisible(), newer);
    }
}

}  // namespace

}  // namespace qv::test

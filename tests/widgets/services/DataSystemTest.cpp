/*
 * Checks the data-system services through sample forms. It covers scaling by the form-scale
 * setting and the monitor's pixels per inch, the timers that post to the main window, and style
 * sheets built from colour settings and saved to AppSystem.ini. It also covers finding and showing
 * forms by caption, tracking the active work form, broadcasting messages and closing all forms.
 * The fixture installs its own TDataSystem as the global DataSystem for each test, then clears it
 * and resets the pixels per inch to 96. newMainForm also registers a form as the main window,
 * which the caption and broadcast tests show some services need before they act.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/IniFile.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/services/TDataSystem.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv::test {

namespace {

class DataSystemTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Points the global DataSystem at this fixture's instance for the length of the test.
        DataSystem = &dataSystem;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        DataSystem = nullptr;
        MonitorPixelsPerInch = 96;
    }

    // The main window, which every timer message goes to.
    TSampleForm *newMainForm()
    {
        TSampleForm *main = newForm();
        SetMainForm(main);
        return main;
    }

    TDataSystem dataSystem;
};

TEST_F(DataSystemTest, ScaleValueUsesTheFormScaleAndThePixelsPerInch)
{
    struct Case {
        int mode;
        double size;
        int formScale;
        int ppi;
        int expected;
    };
    // The expected values show mode 0 applying both factors: 25 x 1.5 x 144/96 = 56.25 gives 56,
    // and 9 x 1.5 = 13.5 at 96 ppi gives 14. Mode 1 applies only the form scale: 10 x 1.25 = 12.5
    // gives 12. Mode 9 applies neither: 3.5 gives 4.
    const Case cases[] = {
        {1, 2.5, 100, 96, 2},  // halves go to the even neighbour
        {0, 25, 150, 144, 56}, {0, 9, 150, 96, 14},   {2, 10, 100, 144, 15},
        {1, 10, 125, 144, 12}, {9, 3.5, 150, 144, 4},
    };
    for (const Case &c : cases) {
        AppSystemSettings.FormScale = c.formScale;
        MonitorPixelsPerInch = c.ppi;
        EXPECT_EQ(ScaleValue(c.mode, c.size), c.expected) << c.mode << " " << c.size;
    }
}

TEST_F(DataSystemTest, ScaleFormScalesByTheSettingOrToANewScale)
{
    struct Case {
        int setting;
        int newScale;
        int expectedWidth;
        int settingAfter;
    };
    // A width of 200 with no new scale is multiplied by the setting, so 150 gives 300. A setting
    // of 0 acts as 100 and is stored as 100. A new scale of 125 gives 250 and becomes the setting.
    const Case cases[] = {
        {100, 0, 200, 100},
        {0, 0, 200, 100},
        {150, 0, 300, 150},
        {100, 125, 250, 125},
    };
    for (const Case &c : cases) {
        AppSystemSettings.FormScale = c.setting;
        QWidget window;
        window.resize(200, 100);
        ScaleForm(&window, c.newScale);
        EXPECT_EQ(window.width(), c.expectedWidth) << c.setting << " " << c.newScale;
        EXPECT_EQ(AppSystemSettings.FormScale, c.settingAfter);
    }
}

TEST_F(DataSystemTest, TheTimersPostToTheMainWindow)
{
    TSampleForm *main = newMainForm();
    // With update checks off, the system timer handler stops its timer and posts nothing; with
    // them on, it posts WM_CHECKUPDATES.
    AppSystemSettings.CheckForUpdates = false;
    dataSystem.systemTimerTimer();
    EXPECT_FALSE(dataSystem.SystemTimer.isActive());
    AppSystemSettings.CheckForUpdates = true;
    dataSystem.systemTimerTimer();

    dataSystem.ShowTimer.start();
    dataSystem.showTimerTimer();
    EXPECT_FALSE(dataSystem.ShowTimer.isActive());
    // Posted messages reach the form only when delivered, so the list is read after sending them;
    // its order is the posting order.
    QCoreApplication::sendPostedEvents(main);
    EXPECT_EQ(main->messages, (QList<int>{WM_CHECKUPDATES, WM_AFTERSHOW}));
}

TEST_F(DataSystemTest, StyleControllersPaintWhatTheSettingsFileStores)
{
    TSampleForm *form = newForm();
    EXPECT_TRUE(form->ui.edName->styleSheet().contains("font-weight: bold"));
    EXPECT_TRUE(form->ui.edName->styleSheet().contains(
        "solid " + QApplication::palette().color(QPalette::Shadow).name()))
        << "the border colour of the skin";
    EXPECT_TRUE(form->ui.chkActive->styleSheet().startsWith("QCheckBox"));
    EXPECT_TRUE(form->ui.memNotes->styleSheet().contains("font-family: Tahoma"))
        << "an editor without a style of its own takes the default style";

    // The settings store colours with blue in the high byte, so Text 0x0000FF shows as #ff0000,
    // while 0x00FF00 reads the same in either order. Edit styles change on refresh, and the check
    // box picks up the text colour on WM_RECOLOR.
    AppSystemSettings.BorderColor = 0x00FF00;
    AppSystemSettings.Text = 0x0000FF;
    ApplyEditStyles();
    dataSystem.refreshStyles();
    EXPECT_TRUE(form->ui.edName->styleSheet().contains("#00ff00"));
    SendAppMessage(form, WM_RECOLOR);
    EXPECT_TRUE(form->ui.chkActive->styleSheet().contains("color: #ff0000"));

    // Writing the settings must store the border colour as the same integer it was set to.
    ASSERT_TRUE(WriteSystemIni());
    EXPECT_EQ(IniFile(data.path("AppSystem.ini")).readInteger("Colors", "Border Color", 0),
              0x00FF00);
}

TEST_F(DataSystemTest, WindowsAreFoundByTheirExactCaption)
{
    TSampleForm *other = newForm();
    other->setWindowTitle("Label Formats");
    // Both the caption lookup and ShowFormByCaption return null while no main window is set.
    EXPECT_FALSE(FindFormByCaption("Label Formats", false)) << "no main window yet";
    EXPECT_EQ(ShowFormByCaption([] { return CreateForm<TSampleForm>(); }, "x"), nullptr);

    TSampleForm *main = newMainForm();
    EXPECT_TRUE(FindFormByCaption("Label Formats", false));
    EXPECT_FALSE(FindFormByCaption("label formats", false));

    int created = 0;
    const auto make = [&created] {
        ++created;
        return CreateForm<TSampleForm>();
    };
    // An exact caption match returns the existing form without calling the factory. A caption that
    // differs only in case makes one new form with that caption.
    EXPECT_EQ(ShowFormByCaption(make, "Label Formats"), other);
    TsBaseForm *fresh = ShowFormByCaption(make, "label formats");
    EXPECT_EQ(created, 1);
    EXPECT_EQ(fresh->windowTitle(), "label formats");
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(DataSystemTest, TheActiveWorkWindowIsTheOneActivatedLast)
{
    TSampleForm *main = newMainForm();
    TSampleForm *editor = newForm();
    // With no form activated yet, the handle is the application object.
    EXPECT_EQ(GetActiveWorkFormHandle(), QCoreApplication::instance());
    activate(main);
    activate(editor);
    EXPECT_EQ(GetActiveWorkForm(), editor);
    QApplication::setActiveWindow(nullptr);  // the program goes to the background
    EXPECT_EQ(GetActiveWorkForm(), editor);
    editor->hide();
    // Hiding the last active form falls back to the form activated before it.
    EXPECT_EQ(GetActiveWorkForm(), main);
}

TEST_F(DataSystemTest, BroadcastsReachTheOpenWindows)
{
    BroadcastLanguageChange();
    TSampleForm *main = newMainForm();
    // Posted before any other form exists, the message reaches no form, because the main window is
    // left out of PostMessageToForms.
    PostMessageToForms(WM_SUPERUSERMODE, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(main->messages.isEmpty())
        << "nothing before a main window; the main window left out";

    TSampleForm *other = newForm();
    PostMessageToForms(WM_SUPERUSERMODE, false);
    BroadcastLanguageChange();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(other->messages, (QList<int>{WM_SUPERUSERMODE, WM_RETRANSLATE, WM_RECOLOR}));
    // A language change reaches both forms, and the main window also gets WM_SORTSTATUS;
    // WM_SUPERUSERMODE reaches only the other form.
    EXPECT_EQ(main->messages, (QList<int>{WM_RETRANSLATE, WM_RECOLOR, WM_SORTSTATUS}));
}

TEST_F(DataSystemTest, CloseAllFormsKeepsTheMainWindow)
{
    TSampleForm *main = newMainForm();
    QPointer<TSampleForm> first = newForm();
    QPointer<TSampleForm> second = newForm();
    for (QWidget *window : {static_cast<QWidget *>(main), static_cast<QWidget *>(first.data()),
                            static_cast<QWidget *>(second.data())})
        window->show();
    // The other forms close and delete themselves later; sending the DeferredDelete events lets
    // the QPointers turn null.
    CloseAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(CloseAllText.isEmpty());
}

}  // namespace

}  // namespace qv::test

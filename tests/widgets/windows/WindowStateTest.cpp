/*
 * Tests how a form stores its position, size and window state in the form ini file when it closes,
 * and restores them when created again. It also tests how positions are pulled back onto the
 * available screens. The fixture reads single integers from the form's section, or writes a whole
 * set before a form is created so that its show() picks them up. VisiblePosition is tested
 * directly with made-up screen layouts.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/IniFile.h"
#include "framework/widgets/base/FormStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <optional>

namespace qv::test {

namespace {

class WindowState : public WindowTest {
protected:
    QString section() const
    {
        // The section is the executable's name with ".frmSample_1" appended.
        return SplitExecutablePath(QCoreApplication::applicationFilePath()).name + ".frmSample_1";
    }
    int stored(const QString &key) const
    {
        // Returns -999 for a missing key, so a test can tell an absent value from a stored zero.
        return IniFile(FormIniFileName).readInteger(section(), key, -999);
    }
    void store(int left, int top, int width, int height, int state)
    {
        IniFile ini(FormIniFileName);
        ini.writeInteger(section(), "Left", left);
        ini.writeInteger(section(), "Top", top);
        ini.writeInteger(section(), "Width", width);
        ini.writeInteger(section(), "Height", height);
        ini.writeInteger(section(), "WindowState", state);
        QString error;
        // A failed save stops the test with the error text, since the form created next would find
        // no stored state.
        ASSERT_TRUE(ini.save(error)) << error.toStdString();
    }
};

TEST_F(WindowState, PositionAndSizeRoundTripThroughTheStateFile)
{
    TSampleForm *form = newForm();
    form->show();
    form->move(30, 40);
    form->resize(500, 380);
    // Closing writes the state, with 0 stored as the WindowState of a window that is not
    // maximised.
    form->close();
    EXPECT_EQ(stored("Left"), 30);
    EXPECT_EQ(stored("Top"), 40);
    EXPECT_EQ(stored("Width"), 500);
    EXPECT_EQ(stored("Height"), 380);
    EXPECT_EQ(stored("WindowState"), 0);

    TSampleForm *again = newForm();
    again->show();
    EXPECT_EQ(again->pos(), QPoint(30, 40));
    EXPECT_EQ(again->size(), QSize(500, 380));
}

TEST_F(WindowState, AMaximisedWindowKeepsItsNormalBounds)
{
    TSampleForm *form = newForm();
    form->show();
    form->move(20, 10);
    form->resize(450, 370);
    // Maximising after the move and resize must still store the normal bounds of 450x370, with
    // state 2.
    form->showMaximized();
    form->close();
    EXPECT_EQ(stored("Width"), 450);
    EXPECT_EQ(stored("Height"), 370);
    EXPECT_EQ(stored("WindowState"), 2);
}

TEST_F(WindowState, AWindowWithoutStoredStateOpensAtTheCornerInItsDesignedSize)
{
    TSampleForm *form = newForm();
    form->show();
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    // Without stored state, the form opens at 0,0 in its designed size of 420x360.
    EXPECT_EQ(form->size(), QSize(420, 360));
}

TEST_F(WindowState, AStoredZeroSizeLeavesTheCurrentSize)
{
    // A stored width and height of 0 are ignored, so the designed 420x360 stays.
    store(10, 10, 0, 0, 0);
    TSampleForm *form = newForm();
    form->show();
    EXPECT_EQ(form->size(), QSize(420, 360));
}

TEST_F(WindowState, APositionOnAScreenThatIsGoneMovesOntoAVisibleOne)
{
    // A place far beyond the primary screen must be moved so that the frame's top-left corner
    // lands on that screen.
    store(5000, 4000, 400, 300, 0);
    TSampleForm *form = newForm();
    form->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry().topLeft())) << form->x() << "," << form->y();
}

// A dialog that opens centred on its owner (the main window when it has none of its own) stays
// there unless a place of its own is stored; a stored place off the screen, or partly past its
// edge, is brought whole onto it.
TEST_F(WindowState, ACentredDialogOpensOnItsOwnerOrAtItsStoredPlaceOnTheScreen)
{
    TSampleForm *main = newForm();
    SetMainForm(main);
    main->show();
    main->setGeometry(100, 80, 600, 500);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *stored;
        std::optional<QPoint> place;
        std::function<void(const QRect &)> expect;
    };
    const Case cases[] = {
        {"nothing", std::nullopt,
         [&](const QRect &frame) {
             // Centred on the owner to within one pixel, measured as the Manhattan distance
             // between the two centres.
             const QPoint offCentre = frame.center() - main->frameGeometry().center();
             EXPECT_LE(offCentre.manhattanLength(), 1) << frame.x() << "," << frame.y();
         }},
        {"a place on the screen", QPoint(30, 40),
         [](const QRect &frame) { EXPECT_EQ(frame.topLeft(), QPoint(30, 40)); }},
        {"a place off the screen", QPoint(5000, 4000),
         [&](const QRect &frame) { EXPECT_TRUE(screen.contains(frame)); }},
        {"a place past the right edge", QPoint(screen.right() - 100, 40),
         [&](const QRect &frame) {
             EXPECT_TRUE(screen.contains(frame));
             EXPECT_EQ(frame.right(), screen.right());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case starts with no ini file, so a place stored by one case does not reach the
        // next.
        QFile::remove(FormIniFileName);
        if (c.place)
            store(c.place->x(), c.place->y(), 0, 0, 0);
        auto *dialog = new TSampleForm;
        dialog->setProperty("BorderStyle", "bsDialog");
        dialog->setProperty("Position", "poOwnerFormCenter");
        // create() runs after the properties are set, so the dialog has its border style and
        // position before it is shown.
        dialog->create();
        dialog->show();
        c.expect(dialog->frameGeometry());
        delete dialog;
    }
}

TEST_F(WindowState, AStoredSizeLargerThanTheScreenOpensWithinIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored size is 400 wider and 300 taller than the screen, with a negative left. The whole
    // frame must still fit in the available area.
    store(-50, 20, screen.width() + 400, screen.height() + 300, 0);
    TSampleForm *form = newForm();
    form->show();
    EXPECT_TRUE(screen.contains(form->frameGeometry()))
        << form->x() << "," << form->y() << " " << form->width() << " x " << form->height();
}

TEST_F(WindowState, VisiblePositionKeepsWindowsOnTheScreensThereAre)
{
    const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QList<QRect> one = {QRect(0, 0, 1920, 1080)};
    struct Case {
        QRect frame;
        QList<QRect> screens;
        QPoint expected;
    };
    // A frame past an edge moves back until it fits. For example, 1700 plus a width of 400 on a
    // screen 1920 wide gives left 1520, and top 5000 on a screen 1080 high gives 1080 - 300 = 780.
    // A frame larger than the screen goes to the screen's top-left corner.
    const Case cases[] = {
        {{100, 50, 400, 300}, one, {100, 50}},
        {{2000, 100, 400, 300}, two, {2000, 100}},  // on the second screen
        {{2000, 100, 400, 300}, one, {1520, 100}},  // that screen is gone
        {{1700, 100, 400, 300}, one, {1520, 100}},  // partly past the edge
        {{-500, -40, 400, 300}, one, {0, 0}},
        {{300, 5000, 400, 300}, one, {300, 780}},
        {{-3000, 100, 3000, 2000}, one, {0, 0}},  // larger than the screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(VisiblePosition(c.frame, c.screens), c.expected)
            << c.frame.x() << "," << c.frame.y();
}

TEST_F(WindowState, ADialogStoresItsPositionOnlyAndAFailedSaveIsReported)
{
    auto *form = new TSampleForm;
    form->setProperty("BorderStyle", "bsDialog");
    form->create();
    form->show();
    form->move(60, 70);
    form->saveFormState(true, true);
    EXPECT_EQ(stored("Left"), 60);
    // A dialog writes its place, but its width is written as 0 rather than left missing, which
    // would read as -999.
    EXPECT_EQ(stored("Width"), 0) << "a dialog's size is never remembered";

    // A path inside a missing folder makes the save fail, and the failure is reported in one box.
    FormIniFileName = data.path("missing/QV3Form.ini");
    form->saveFormState(true, true);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Ini file cannot be saved.");
}

}  // namespace

}  // namespace qv::test

#include "tests/labels/french/ProgramWindows.h"
#include "tests/labels/french/WindowFit.h"

#include "framework/core/SystemSettings.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/controls/TStatusBar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <functional>
#include <string>

namespace qv::test {
namespace {

// The shop's laptop screen that the tests' screen is set to (laptop-screen.json).
const QSize LaptopScreen(1280, 800);

class WindowFitWalk : public ProgramWindows {
protected:
    using Check = std::function<QStringList(QWidget &)>;

    // What `check` finds in every window opened in each language at each form scale, the main
    // window given to `checkMain` once it shows.
    QStringList misfits(const Check &check, const Check &checkMain = {})
    {
        EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), LaptopScreen);
        QStringList found;
        for (const int language : {2, 1}) {
            for (const int scale : {100, 150}) {
                AppSystemSettings.FormScale = scale;
                selectLanguage(language);
                openWindow().show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
                QCoreApplication::processEvents();
                const QString in =
                    QStringLiteral("%1 at %2 %: ")
                        .arg(language == 2 ? QStringLiteral("French") : QStringLiteral("English"))
                        .arg(scale);
                if (checkMain)
                    for (const QString &fault : checkMain(*window))
                        found << in + QStringLiteral("main window: ") + fault;
                for (const auto &[name, open] : windows()) {
                    if (!check)
                        break;
                    open([&, name = name](QWidget &shown) {
                        const QString where = in + QLatin1String(name) + QStringLiteral(" (") +
                                              shown.windowTitle() + QStringLiteral("): ");
                        for (const QString &fault : check(shown)) found << where + fault;
                    });
                }
                closeWindow();
            }
        }
        return found;
    }

    // The print controls of the main window's left panel that lie outside the part of it in view.
    static QStringList printControlsOutOfView(QWidget &main)
    {
        QStringList hidden;
        for (const char *name : {"edFormatLookup", "btnPrint"}) {
            const auto *control = main.findChild<QWidget *>(QLatin1String(name));
            if (!control || !inView(*control))
                hidden << QLatin1String(name) + QStringLiteral(" needs the left panel scrolled");
        }
        return hidden;
    }

    // Whole within each of the widgets it lies in, up to the window.
    static bool inView(const QWidget &control)
    {
        if (!control.isVisible())
            return false;
        for (const QWidget *in = control.parentWidget(); in; in = in->parentWidget()) {
            const QRect placed(control.mapTo(in, QPoint(0, 0)), control.size());
            if (!in->rect().contains(placed))
                return false;
            if (in->isWindow())
                break;
        }
        return true;
    }
};

std::string Listed(const QStringList &misfits)
{
    return QString::number(misfits.size()).toStdString() + " misfits:\n" +
           misfits.join(QLatin1Char('\n')).toStdString();
}

// On a laptop's 1280 x 800 screen, in French and in English, at Form Scale 100 and 150, every
// window opens within the screen, and a dialog centred on its owner.
TEST_F(WindowFitWalk, EveryWindowOpensWithinALaptopScreenAndDialogsOnTheirOwner)
{
    const QStringList found = misfits(PlacementFaults);
    EXPECT_TRUE(found.isEmpty()) << Listed(found);
}

// There the main window shows "Select Label" and Print without the left panel scrolled.
TEST_F(WindowFitWalk, ThePrintControlsShowWithoutScrollingTheLeftPanel)
{
    const QStringList found = misfits({}, printControlsOutOfView);
    EXPECT_TRUE(found.isEmpty()) << Listed(found);
}

// The status bar's panel of the user's name, where cut.
QStringList UserPanelCut(QWidget &)
{
    const int panel = CompanyPanelIndex + 1;
    if (MainStatusBar->panelTextWidth(panel) <= MainStatusBar->panelWidth(panel))
        return {};
    return {QStringLiteral("status panel \"%1\": needs %2 px, has %3")
                .arg(MainStatusBar->panelText(panel))
                .arg(MainStatusBar->panelTextWidth(panel))
                .arg(MainStatusBar->panelWidth(panel))};
}

// There the main window's status bar shows the user's name whole.
TEST_F(WindowFitWalk, TheStatusBarShowsTheUsersNameWhole)
{
    AppSystemSettings.Username = QStringLiteral("Administrator");
    const QStringList found = misfits({}, UserPanelCut);
    EXPECT_TRUE(found.isEmpty()) << Listed(found);
}

// There every caption, tab, button, list item and status text shows whole.
TEST_F(WindowFitWalk, EveryTextShowsWhole)
{
    const QStringList found = misfits([](QWidget &shown) { return WindowFit(shown).cutTexts(); });
    EXPECT_TRUE(found.isEmpty()) << Listed(found);
}

}  // namespace
}  // namespace qv::test

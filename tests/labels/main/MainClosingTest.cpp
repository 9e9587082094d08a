/*
 * For each of three ways of closing the main window, the test types into the focused description
 * editor without leaving it and then closes the window. It then reopens the labels table on a new
 * table object to check that the typed text was stored. The fixture stores a single item, Pears,
 * so the first record is the one edited.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/AppLifecycle.h"
#include "framework/widgets/controls/TDBEdit.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace qv::test {
namespace {

class MainClosing : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("P-1"), QStringLiteral("Pears"));
    }

    static QString storedDescription()
    {
        // A new table object reads what is stored, not what the closed window held.
        auto table = NewAppTable(QLatin1String(LabelsTableName), QString(), true);
        table->first();
        return table->fieldByName(QStringLiteral("Description")).asString();
    }
};

struct CloseRoad {
    const char *name;
    // Closes the open main window in one way.
    std::function<void(TfrmMain &)> close;
};

// What is typed into the focused editor, without leaving it, is stored by every way of closing.
TEST_F(MainClosing, TextTypedIntoTheFocusedEditorIsStoredByEveryClose)
{
    const CloseRoad roads[] = {
        {"Exit", [](TfrmMain &main) { main.ButtonClick(Command::Close); }},
        {"title bar", [](TfrmMain &main) { main.close(); }},
        {"termination signal",
         [](TfrmMain &main) {
             // Queued with a zero timer so that it fires after RunMainForm has started handling
             // events, as a termination signal arriving while the program runs would.
             QTimer::singleShot(0, &CloseMainWindow);
             RunMainForm(main);
         }},
    };
    int round = 0;
    for (const CloseRoad &road : roads) {
        SCOPED_TRACE(road.name);
        TfrmMain &main = openWindow();
        // CloseMainWindow reaches the window only through the closer installed here; it is removed
        // again after each round.
        SetMainWindowCloser(&RequestMainFormClose);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        TDBEdit *editor = main.ui->edDescription;
        editor->setFocus();
        editor->selectAll();
        // Each round types a different text, so a description left from an earlier round cannot
        // pass.
        const QString typed = QStringLiteral("Conference pears %1").arg(++round);
        // The first key is sent on its own so the edit state can be checked before the rest is
        // typed.
        QTest::keyClicks(editor, typed.left(1));
        // The first key puts the record into edit, as a data editor does.
        EXPECT_EQ(main.tblItm().state(), TDataSetState::Edit);
        QTest::keyClicks(editor, typed.mid(1));
        road.close(main);
        // Deferred deletions are delivered so that a closed window is destroyed and its guarded
        // pointer becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMainWindowCloser(nullptr);
        EXPECT_TRUE(window.isNull());
        closeWindow();
        EXPECT_EQ(storedDescription(), typed);
    }
}

}  // namespace
}  // namespace qv::test

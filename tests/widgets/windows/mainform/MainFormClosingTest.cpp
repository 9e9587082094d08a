#include "tests/widgets/windows/mainform/MainFormTest.h"

#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportPreparation.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/reports/TReportDesignCanvas.h"
#include "framework/widgets/reports/TReportDesigner.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "tests/widgets/reports/designer/SampleLabel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace qv::test {
namespace {

// A main window that asks the user something from one of its own handlers and goes on using
// itself after the answer, as the program's commands do.
class TAskingShell : public TShellForm {
public:
    void askAndGoOn()
    {
        answer = ShowMessageBox(QStringLiteral("Do you wish to restart?"), QString(),
                                TMsgDlgType::Confirmation, TMsgDlgBtn::Yes | TMsgDlgBtn::No, false);
        commands << answer;
    }

    int answer = 0;
    int closes = 0;

protected:
    void formClose(TCloseAction &action) override
    {
        TShellForm::formClose(action);
        if (action != TCloseAction::caNone)
            ++closes;
    }
};

struct CloseRoad {
    const char *name;
    std::function<void(TsBaseForm &)> close;
};

// However the close comes while a box waits for its answer, the box is answered as Esc, the code
// that waited on it finishes with the window still there, and only then does the window close,
// once, storing its settings.
TEST_F(MainFormTest, ACloseWhileABoxIsOpenEndsTheBoxFirstAndClosesOnce)
{
    TMessageDialogPresenter realBoxes;
    SetMessageBoxPresenter(&realBoxes);
    const CloseRoad roads[] = {
        {"termination signal", [](TsBaseForm &) { RequestMainFormClose(); }},
        {"the window's own close", [](TsBaseForm &main) { main.close(); }},
    };
    for (const CloseRoad &road : roads) {
        SCOPED_TRACE(road.name);
        QFile::remove(data.path(SystemIniFileName));
        auto *shell = CreateForm<TAskingShell>();
        const QPointer<TAskingShell> alive(shell);
        SetMainForm(shell);
        shell->show();
        bool boxWasOpen = false;
        QTimer::singleShot(0, shell, [shell] { shell->askAndGoOn(); });
        QTimer::singleShot(50, [&] {
            boxWasOpen = QApplication::activeModalWidget() != nullptr;
            road.close(*shell);
        });
        RunMainForm(*shell);

        EXPECT_TRUE(boxWasOpen);
        ASSERT_TRUE(alive);
        EXPECT_EQ(shell->answer, mrNo);
        EXPECT_EQ(shell->commands, QList<int>{mrNo});
        EXPECT_FALSE(shell->isVisible());
        EXPECT_EQ(shell->closes, 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(QFile::exists(data.path(SystemIniFileName)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive);
        SetMainForm(nullptr);
    }
    SetMessageBoxPresenter(&boxes);
}

// A dialog that would ask before closing (the designer with changes not saved) is ended without a
// question, which no one would be there to answer.
TEST_F(MainFormTest, ATerminationWhileTheDesignerHasChangesEndsItUnasked)
{
    SampleLabel label;
    auto *shell = CreateForm<TShellForm>();
    SetMainForm(shell);
    shell->show();
    int designerResult = -1;
    QTimer::singleShot(0, shell, [&] {
        TReportDesigner designer(label.report, shell);
        designer.setSaveHandler([](TReport &) { return true; });
        QTimer::singleShot(0, &designer, [&designer] {
            designer.canvas()->select(designer.canvas()->objects().front());
            designer.canvas()->changeSelected([](TReportView &view) { view.setLeft(40); });
            RequestMainFormClose();
        });
        designerResult = designer.exec();
    });
    RunMainForm(*shell);

    EXPECT_EQ(designerResult, QDialog::Rejected);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(shell->isVisible());
}

// A report preview left open goes with the main window, whichever way the main window closes,
// and frees its report.
TEST_F(MainFormTest, ClosingTheMainWindowClosesAnOpenReportPreview)
{
    const CloseRoad roads[] = {
        {"Exit or the title bar", [](TsBaseForm &main) { main.close(); }},
        {"termination signal", [](TsBaseForm &) { RequestMainFormClose(); }},
    };
    for (const CloseRoad &road : roads) {
        SCOPED_TRACE(road.name);
        auto *shell = CreateForm<TShellForm>();
        SetMainForm(shell);
        shell->show();
        // In the middle of the screen, so that the preview has room to be centred on it.
        QRect middle = shell->frameGeometry();
        middle.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        shell->move(middle.topLeft());
        auto design = std::make_unique<TReport>();
        design->addPage().addPageHeader().addMemo().setText(QStringLiteral("Items"));
        auto alive = std::make_shared<int>(0);
        const std::weak_ptr<int> designAlive = alive;
        design->setBeforePrint([alive = std::move(alive)](TReportView &) {});
        const TPrepareResult prepared = PrepareReport(*design);
        ASSERT_TRUE(prepared.succeeded());
        const QPointer<TfrmReportPreview> preview =
            ShowReportPreview(std::move(design), prepared.report);
        EXPECT_FALSE(preview->isModal());
        EXPECT_LE(
            (preview->frameGeometry().center() - shell->frameGeometry().center()).manhattanLength(),
            2);

        QTimer::singleShot(0, shell, [&] { road.close(*shell); });
        // A preview left open would keep the event loop running: end it so the test fails.
        QObject loopGuard;
        QTimer::singleShot(10000, &loopGuard, [] { QCoreApplication::exit(); });
        RunMainForm(*shell);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(preview.isNull());
        EXPECT_TRUE(designAlive.expired());
        SetMainForm(nullptr);
    }
}

}  // namespace
}  // namespace qv::test

#include "tests/widgets/mainform/MainFormTest.h"

#include "framework/widgets/ReportDesignCanvas.h"
#include "framework/widgets/ReportDesigner.h"
#include "framework/widgets/TMessageDialog.h"
#include "tests/widgets/designer/SampleLabel.h"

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

}  // namespace
}  // namespace qv::test

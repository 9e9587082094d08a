/*
 * Renders message boxes of each dialog type, and a filled-in child window, to PNG files through a
 * ScreenshotFolder. Each saved image is checked to have the window's size in device pixels. The
 * fixture installs a data system and the edit styles before each test, so the windows draw as the
 * program shows them, and removes the data system afterwards.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/DateTime.h"
#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/controls/TsCurrencyEdit.h"
#include "framework/widgets/controls/TsDateEdit.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/grid/TGridView.h"
#include "framework/widgets/services/TDataSystem.h"
#include "tests/support/SampleItems.h"
#include "tests/support/ScreenshotFolder.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace qv::test {

namespace {

// Draws what the framework shows into PNG files (the message boxes and child window of
// docs/images).
class Screenshots : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // DataSystem is a global pointer to this fixture's member. TearDown clears it after the
        // base teardown, so it does not outlive the member.
        DataSystem = &dataSystem;
        ApplyEditStyles();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        DataSystem = nullptr;
    }

    void save(QWidget *window, const QString &name)
    {
        window->show();
        // Lets the shown window lay out and paint before grab() captures it.
        QCoreApplication::processEvents();
        const QString path = folder.path(name);
        ASSERT_TRUE(window->grab().save(path));
        const QImage image(path);
        // The grab is in device pixels, so on a display with ratio 2 a 400x300 window gives an
        // 800x600 image.
        EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
    }

    ScreenshotFolder folder;
    TDataSystem dataSystem;
};

TEST_F(Screenshots, MessageBoxesOfEachKind)
{
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QString heading;
        QString message;
        QString file;
    };
    const Case cases[] = {
        {TMsgDlgType::Error, TMsgDlgBtn::OK, "Printer not found.",
         "The printer \"Labels 2\" is not installed on this computer.", "message-error.png"},
        {TMsgDlgType::Information, TMsgDlgBtn::OK, "You may only view this record.",
         "Record is locked by another user.\nAddress: 192.168.1.20", "message-info.png"},
        {TMsgDlgType::Confirmation, TMsgDlgBtn::Yes | TMsgDlgBtn::No, "Record is not saved.",
         "Do you wish to save?", "message-confirm.png"},
    };
    for (const Case &c : cases) {
        // The default button is OK when the box has one and Yes otherwise, so the confirmation box
        // with Yes and No defaults to Yes.
        const std::unique_ptr<TMessageDialog> dialog(CreateMessageDialog(
            c.heading, c.message, c.type, c.buttons,
            c.buttons.testFlag(TMsgDlgBtn::OK) ? TMsgDlgBtn::OK : TMsgDlgBtn::Yes));
        save(dialog.get(), c.file);
    }
}

TEST_F(Screenshots, AChildWindow)
{
    const std::unique_ptr<TMemTable> sampleItems = test::SampleItems();
    TMemTable &items = *sampleItems;
    // The grid and its status bar are set up inside newForm's callback, before the form is shown.
    TSampleForm *form = newForm(0, [&items](TSampleForm &f) {
        f.ui.grdItems->setDataSet(&items);
        TsBaseForm::TGridSetup setup;
        setup.mainView = f.ui.grdItems;
        setup.createStatusBar = true;
        f.setFormGridViews(setup);
    });
    form->ui.edName->setText("Granny Smith apples");
    form->ui.edPrice->setValue(2.49);
    form->ui.edDate->setValue(EncodeDate(2024, 9, 30));
    form->ui.chkActive->setChecked(true);
    form->ui.memNotes->setPlainText("Sold by the kilogram.");
    // Columns fit their contents and the last one stretches, so the grid fills its width in the
    // picture.
    form->ui.grdItems->resizeColumnsToContents();
    form->ui.grdItems->horizontalHeader()->setStretchLastSection(true);
    form->statusBar()->setPanelText(1, "Sorted by: Code");
    save(form, "child-window.png");
}

}  // namespace

}  // namespace qv::test

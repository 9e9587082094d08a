/*
 * Checks two input paths of the main window. A zoom typed into the zoom box applies only when the
 * box loses focus, and it ends the whole-page mode. The image field's picture picker starts in the
 * editor's folder while that folder exists, and otherwise in the pictures folder, never in the
 * process's working directory. SetUp stores one item, shows the window and waits until it is
 * active, so that the focus changes the tests make reach it.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/reports/TReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace qv::test {
namespace {

class MainInput : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        openWindow().show();
        window->activateWindow();
        // The focus-out that applies a typed zoom needs the window to be the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_F(MainInput, ATypedZoomAppliesWhenTheBoxLosesFocus)
{
    QComboBox &zoom = *window->ui->edZoom;
    window->ButtonClick(Command::ZoomWholePage);
    // Mode 1 is the whole-page zoom set by the command; the typed zoom must turn it to 0, and page
    // width sets 2, as checked below.
    ASSERT_EQ(ProductSettings.InitialLabelZoomMode, 1);
    zoom.setFocus();
    zoom.lineEdit()->selectAll();
    // Typing "120" over the selected text gives a zoom of 120, a preview factor of 1.2 and the
    // text "120%", once the focus moves on.
    QTest::keyClicks(zoom.lineEdit(), QStringLiteral("120"));
    window->ui->edDescription->setFocus();
    EXPECT_EQ(ProductSettings.InitialLabelZoom, 120);
    EXPECT_EQ(ProductSettings.InitialLabelZoomMode, 0);
    EXPECT_DOUBLE_EQ(window->ui->frxPreview1->zoom(), 1.2);
    EXPECT_EQ(zoom.currentText(), "120%");
    EXPECT_FALSE(window->ui->btnWholePage->isChecked());

    // Leaving the box again without typing changes nothing.
    window->ButtonClick(Command::ZoomPageWidth);
    zoom.setFocus();
    window->ui->edDescription->setFocus();
    EXPECT_EQ(ProductSettings.InitialLabelZoomMode, 2);
}

TEST_F(MainInput, ThePicturePickerStartsInThePicturesFolderNeverInTheWorkingOne)
{
    QTemporaryDir working;
    QTemporaryDir shelf;
    QTemporaryDir pictures;
    ASSERT_TRUE(working.isValid() && shelf.isValid() && pictures.isValid());
    const QString previousWorking = QDir::currentPath();
    // The working directory becomes an empty temporary folder, so a picker that opened there would
    // fail the folder check; it is set back after the cases.
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    AppSystemSettings.PictureDir = pictures.path();
    QFile apples(shelf.filePath("apples.png"));
    ASSERT_TRUE(apples.open(QIODevice::WriteOnly));
    apples.close();

    // Each case pairs the editor's text with the folder the picker must open in. An existing
    // folder is used even when its file is gone; otherwise the pictures folder is used.
    const struct {
        const char *what;
        QString editor;
        QString folder;
    } cases[] = {
        {"the editor names a picture", apples.fileName(), shelf.path()},
        {"the picture is gone, its folder is not", shelf.filePath("pears.png"), shelf.path()},
        {"the editor's folder is gone", shelf.filePath("gone/pears.png"), pictures.path()},
        {"a name without a folder", QStringLiteral("apples.png"), pictures.path()},
        {"an empty editor", QString(), pictures.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window->ui->edFieldImage->setText(c.editor);
        QString shownFolder;
        // The picker is modal, so trigger does not return until it closes. A zero-time timer fires
        // inside the picker's own event loop, reads its folder and rejects it. With no picker,
        // shownFolder stays empty and the case fails.
        QTimer::singleShot(0, window, [&] {
            auto *picker = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!picker) {
                ADD_FAILURE() << "no picture picker";
                return;
            }
            shownFolder = picker->directory().absolutePath();
            picker->reject();
        });
        // The editor's last action is the one that opens the picker.
        window->ui->edFieldImage->actions().constLast()->trigger();
        // Both sides are made absolute before the comparison; std::string makes a failure print
        // the paths.
        EXPECT_EQ(shownFolder.toStdString(), QDir(c.folder).absolutePath().toStdString());
    }
    QDir::setCurrent(previousWorking);
}

}  // namespace
}  // namespace qv::test

/*
 * Shared fixture for main-window tests. TShellForm builds a main window from a ribbon, a grid and
 * a status bar, and records the tag of every ribbon command it receives. TWorkForm is a child
 * window that collects scanner codes and reports refused closes. MainFormTest resets the global
 * settings before each test and destroys every open form afterwards. Tests create windows through
 * newShell and newWorkForm so that each is registered with SetMainForm or FormActivated before
 * use. TearDown finds the windows through ScreenForms, deletes them, then clears the main form and
 * posted events so nothing carries into the next test.
 */
#pragma once

#include "framework/core/SystemSettings.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TQuickAccessToolbar.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TGridView.h"
#include "framework/widgets/windows/TsBaseChildForm.h"
#include "framework/widgets/windows/TsBaseMainForm.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::test {

// The main window shell of a list program: a ribbon of two tabs, a grid and the main status bar
// (two panels, then business, user, wait and message). Records the commands that reach it.
class TShellForm : public TsBaseMainForm {
public:
    TShellForm()
    {
        setObjectName(QStringLiteral("frmShell"));
        setWindowTitle(QStringLiteral("Items"));
        resize(900, 560);
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        ribbon = new TRibbon(this);
        box->addWidget(ribbon);
        grid = new TGridView(this);
        box->addWidget(grid, 1);
        mainBar = new TStatusBar(this);
        // Widths are given at 100 % and passed through ScaleValue, so the panel widths follow the
        // form scale in force when the shell is built.
        for (int width : {100, 200, 150, 150, 60, 60}) mainBar->addPanel(ScaleValue(width));
        mainBar->setPanelText(0, QStringLiteral("Items: 3"));
        mainBar->setPanelText(1, QStringLiteral("Item Code"));
        // Panels 4 and 5 exist from the start but are hidden.
        mainBar->setPanelVisible(4, false);
        mainBar->setPanelVisible(5, false);
        box->addWidget(mainBar);
        // Parented to the window but not placed in the layout, so it is only reachable by its
        // object name.
        barcodeState = new QLabel(QStringLiteral("Scanner"), this);
        barcodeState->setObjectName(QStringLiteral("btnBarcodeState"));
        updateNotice = new QPushButton(QStringLiteral("Software Update is Available"), this);
        updateNotice->setObjectName(QStringLiteral("barCheckUpdates"));
        // The update notice is in the layout but starts hidden.
        updateNotice->hide();
        box->addWidget(updateNotice);

        const QStyle &style = *QApplication::style();
        const int home = ribbon->addTab(QStringLiteral("Home"));
        ribbon->addTab(QStringLiteral("View"));
        TRibbonGroup *items = ribbon->addGroup(home, QStringLiteral("Items"));
        TRibbonGroup *tools = ribbon->addGroup(home, QStringLiteral("Tools"));
        // The object name given first is what item() later finds, e.g. item("btnFind") in the
        // screenshot test.
        items->addItem({"btnNew", "New", 1, true, 9, style.standardIcon(QStyle::SP_FileIcon)});
        items->addItem(
            {"btnDelete", "Delete", 2, true, 9, style.standardIcon(QStyle::SP_TrashIcon)});
        tools->addItem(
            {"btnPrint", "Print", 3, false, 0, style.standardIcon(QStyle::SP_DialogSaveButton)});
        tools->addItem({"btnFind", "Find", 4, false, 3,
                        style.standardIcon(QStyle::SP_FileDialogContentsView)});
        // Tags are appended in arrival order, so a test can check both which commands reached the
        // window and how often.
        connect(ribbon, &TRibbon::commandTriggered, this, [this](int tag) { commands << tag; });
        // SkinTest repeats this call with a skin chooser as a fourth argument.
        setFormRibbon(ribbon, mainBar, 2);
    }

    // Searches every descendant, not only direct children; returns null when no QToolButton has
    // that name.
    QToolButton *item(const QString &name) const { return findChild<QToolButton *>(name); }

    TRibbon *ribbon;
    TGridView *grid;
    TStatusBar *mainBar;
    QLabel *barcodeState;
    QPushButton *updateNotice;
    QList<int> commands;
    // Counts processAfterFormScale calls made on this window.
    int scaleHooks = 0;
    // Decides whether processBeforeCreate registers the grid as the form's main grid view; left
    // false, no grid is registered.
    bool showsItsGrid = false;

protected:
    void processBeforeCreate() override
    {
        if (showsItsGrid) {
            TGridSetup setup;
            setup.mainView = grid;
            setMainFormGridViews(setup);
        }
    }
    // Only counts the call, so tests can see how often the base form finished rescaling this
    // window.
    void processAfterFormScale() override { ++scaleHooks; }
};

// A work window that keeps the codes it is sent and can refuse to close.
class TWorkForm : public TsBaseChildForm {
public:
    // Texts of WM_SCANNERDATA messages, in the order they arrived.
    QStringList scannedCodes;

protected:
    // Tells a running CloseAllForms about a refusal, as the program's windows do.
    void formClose(TCloseAction &action) override
    {
        // The base handler runs first and sets the action; a caNone result then counts as a
        // refusal only while CloseAllText is non-empty.
        TsBaseChildForm::formClose(action);
        if (action == TCloseAction::caNone && !CloseAllText.isEmpty())
            CloseRefused = true;
    }

    void appMessage(TAppMessage &message) override
    {
        // Scanner data is kept here and not passed to the base handler; every other message is.
        if (message.number() == WM_SCANNERDATA)
            scannedCodes << message.messageText();
        else
            TsBaseChildForm::appMessage(message);
    }
};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh settings for each test, so a scale, user or skin name changed by one test does not
        // reach the next.
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.ApplicationType = 0;
        AppSystemSettings.CompanyName = QStringLiteral("Corner Shop");
        AppSystemSettings.Username = QStringLiteral("Anna");
        // The access ini lives in the per-test temporary data folder.
        AccessIniFileName = data.path(QStringLiteral("QV3Access.Ini"));
        // Forgets any status bar of a window from an earlier test.
        MainStatusBar = nullptr;
        CompanyPanelIndex = -1;
    }

    void TearDown() override
    {
        // Objects already queued with deleteLater are destroyed before ScreenForms is asked, so
        // only live forms are listed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The loop walks this copy taken before any deletion.
        const QList<TsBaseForm *> forms = ScreenForms();
        for (TsBaseForm *form : forms) delete form;
        SetMainForm(nullptr);
        AccessIniFileName.clear();
        // Drops events still posted, so none aimed at a deleted window is delivered during the
        // next test.
        QCoreApplication::removePostedEvents(nullptr);
    }

    // A main window, shown and registered as the main window.
    TShellForm *newShell()
    {
        TShellForm *shell = CreateForm<TShellForm>();
        // Registered as main window before it is shown.
        SetMainForm(shell);
        shell->show();
        return shell;
    }

    TWorkForm *newWorkForm()
    {
        TWorkForm *form = CreateForm<TWorkForm>();
        form->show();
        // Reports the window as activated right after showing it, without waiting for the window
        // system.
        FormActivated(form);
        return form;
    }

    // Temporary data folder; path() gives the files the tests read and write in it.
    TempDataDir data;
    // Records message boxes instead of showing them; SkinTest inspects boxes.boxes.
    RecordingMessageBoxes boxes;
};

}  // namespace qv::test

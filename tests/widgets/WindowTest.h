#pragma once

#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/windows/TsBaseChildForm.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"
#include "ui_SampleForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace qv::test {

// The child window of SampleForm.ui, recording what reaches its hooks.
class TSampleForm : public TsBaseChildForm {
public:
    explicit TSampleForm(QWidget *owner = nullptr) : TsBaseChildForm(owner) { ui.setupUi(this); }

    Ui::frmSample ui;
    QStringList hooks;
    // Every private message the window handled, by number.
    QList<int> messages;
    std::function<void(TSampleForm &)> beforeCreate;
    // Handles WM_SCANNERDATA, the way a product window handles its own messages.
    std::function<void(TAppMessage &)> onScannerData;

    using TsBaseForm::applyFormColors;

protected:
    void processBeforeCreate() override
    {
        hooks << QStringLiteral("ProcessBeforeCreate");
        if (beforeCreate)
            beforeCreate(*this);
    }
    void formShow() override
    {
        hooks << QStringLiteral("FormShow");
        TsBaseChildForm::formShow();
    }
    void afterDataUpdate(TdbActionType action) override
    {
        hooks << QStringLiteral("AfterDataUpdate %1").arg(int(action));
    }
    void updateScreenDetails(bool) override { hooks << QStringLiteral("UpdateScreenDetails"); }
    void setRecordReadOnly(bool readOnly) override
    {
        hooks << QStringLiteral("SetRecordReadOnly %1").arg(readOnly);
    }
    void appMessage(TAppMessage &message) override
    {
        messages << message.number();
        if (message.number() == WM_SCANNERDATA && onScannerData)
            onScannerData(message);
        else
            TsBaseChildForm::appMessage(message);
    }
};

// Every window test starts with the settings the main block leaves (every window top-level), the
// window state file in a folder of its own, message boxes recorded, and no window left over.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.ApplicationType = 0;
        StyleControllers = TStyleControllerValues();
        FormIniFileName = data.path(QStringLiteral("QV3Form.ini"));
        TraceText.clear();
        MessageText.clear();
        MainStatusBar = nullptr;
        CompanyPanelIndex = -1;
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<TsBaseForm *> forms = ScreenForms();
        for (TsBaseForm *form : forms) delete form;
        SetMainForm(nullptr);
        FormIniFileName.clear();
    }

    // A sample window, created with the Tag given before its creation work runs.
    TSampleForm *newForm(int tag = 0, std::function<void(TSampleForm &)> beforeCreate = {})
    {
        auto *form = new TSampleForm;
        form->setProperty("Tag", tag);
        form->beforeCreate = std::move(beforeCreate);
        form->create();
        return form;
    }

    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    TempDataDir data;
    RecordingMessageBoxes boxes;
};

}  // namespace qv::test

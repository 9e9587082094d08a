#pragma once

#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Table.h"
#include "framework/db/TableVerification.h"
#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TGridFilterHeader.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/services/Skins.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "labels/TfrmMain.h"
#include "tests/labels/report/LabelFixture.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"
#include "ui_TfrmMain.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace qv::test {

// The user's Yes to creating each table.
class CreateEveryTable : public TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

// The program as the main block leaves it before the main window: an empty data folder, the
// embedded database created on the user's Yes, and two label formats stored.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitVersion();
        // The skin file as the build puts it beside the program.
        SetSkinFileFolders({QStringLiteral(QV_SKIN_DIR)});
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.ApplicationType = 0;
        chooseDatabase();
        ProductSettings = TProductSettings();
        ReadProductIni();
        startProgram();
        storeFormat(QStringLiteral("Shelf"), 58, 40);
        storeFormat(QStringLiteral("Small"), 40, 30);
    }

    void TearDown() override
    {
        closeWindow();
        endProgram();
        SetSkinFileFolders({});
    }

    // The embedded database unless a fixture sets up a server.
    virtual void chooseDatabase() {}

    void startProgram()
    {
        nexus = std::make_unique<TDataNexus>();
        DataNexus = nexus.get();
        data = std::make_unique<TData>(nexus->dbApp);
        Data = data.get();
        SetTableQuestions(&questions);
        ASSERT_TRUE(ConnectAppDatabase(alias, false));
        ASSERT_EQ(VerifyDataFiles(nullptr), 1);
    }

    void endProgram()
    {
        SetTableQuestions(nullptr);
        data.reset();
        Data = nullptr;
        nexus.reset();
        DataNexus = nullptr;
    }

    static void storeFormat(const QString &name, double width, double height)
    {
        TVariantRecord format = LabelFormat();
        format.setValues({{"Name", name},
                          {"PaperWidth", width},
                          {"PaperHeight", height},
                          {"Width", width},
                          {"Height", height}});
        SetField(format, 1, QStringLiteral("Description"), 2, 2, width - 4);
        SetField(format, 2, QStringLiteral("Field1"), 2, 10, width - 4);
        SetBarcode(format, -1, 0, width - 8, 10);
        auto table = NewAppTable(QLatin1String(FormatsTableName), QString(), true);
        table->append();
        for (const TFieldDef &field : FormatsTableDef().Fields)
            if (field.Kind != TFieldKind::AutoInc)
                table->fieldByName(field.Name).setValue(*format.fieldValue(field.Name));
        table->post();
    }

    static void storeItem(const QString &code, const QString &description,
                          const QString &field1 = QString(), const QString &barcode = QString())
    {
        auto table = NewAppTable(QLatin1String(LabelsTableName), QString(), true);
        table->append();
        table->fieldByName(QStringLiteral("ItemCode")).setAsString(code);
        table->fieldByName(QStringLiteral("Description")).setAsString(description);
        table->fieldByName(QStringLiteral("Field1")).setAsString(field1);
        table->fieldByName(QStringLiteral("Barcode")).setAsString(barcode);
        table->post();
    }

    // The main window's message panel, empty while it is hidden.
    static QString messagePanel()
    {
        const int panel = MessagePanelIndex() + 1;
        return MainStatusBar->isPanelVisible(panel) ? MainStatusBar->panelText(panel) : QString();
    }

    // The texts the label shows.
    QStringList labelTexts() const
    {
        QStringList texts;
        if (const auto label = window->ui->frxPreview1->preparedReport())
            for (const auto &object : label->pages.at(0).objects)
                if (auto *memo = dynamic_cast<const TMemoView *>(object.get()))
                    texts << memo->text();
        return texts;
    }

    TfrmMain &openWindow()
    {
        window = CreateForm<TfrmMain>();
        SetMainForm(window);
        return *window;
    }

    // The item grid's column of a field.
    int columnOf(const char *field) const
    {
        return window->tblItm().definition().fieldIndex(QLatin1String(field));
    }

    // A click on the caption of the item grid's column of a field, above its filter box.
    void clickHeader(const char *field)
    {
        auto &header = static_cast<TGridFilterHeader &>(*window->ui->grdItm->horizontalHeader());
        const int column = columnOf(field);
        const QPoint middle(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.filterBox(column)->geometry().top() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, middle);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Runs the body with the program in English, then in French, switched as the user switches:
    // by the open main window's language buttons. English again afterwards.
    void inEachLanguage(const std::function<void()> &body)
    {
        RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
        const auto english = qScopeGuard([] {
            AppSystemSettings.Language = 1;
            SetTextLanguage(QStringLiteral("en"));
        });
        const struct {
            const char *button;
            const char *language;
        } languages[] = {{"btnEnglish", "en"}, {"btnFrench", "fr"}};
        for (const auto &language : languages) {
            SCOPED_TRACE(language.button);
            window->findChild<QToolButton *>(QLatin1String(language.button))->click();
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(TextLanguage(), QLatin1String(language.language));
            body();
        }
    }

    void closeWindow()
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window;
        SetMainForm(nullptr);
        MainStatusBar = nullptr;
        CompanyPanelIndex = -1;
    }

    // The database server's name for the application database.
    QString alias = QStringLiteral("QV3");
    TempDataDir folder;
    RecordingMessageBoxes boxes;
    CreateEveryTable questions;
    std::unique_ptr<TDataNexus> nexus;
    std::unique_ptr<TData> data;
    QPointer<TfrmMain> window;
};

}  // namespace qv::test

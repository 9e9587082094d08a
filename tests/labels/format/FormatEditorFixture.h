#pragma once

#include "tests/labels/main/MainWindowFixture.h"

#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "labels/Commands.h"
#include "labels/TdlgLabelSet.h"
#include "labels/TfrmLabelFormat.h"
#include "ui_TfrmLabelFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

namespace qv::test {

// The format editor opened from the main window over the two stored formats "Shelf" and "Small".
class FormatEditorFixture : public MainWindowFixture {
protected:
    void TearDown() override
    {
        if (editor) {
            // Nothing pending may hold the window open.
            if (editor->tblFmt().state() != TDataSetState::Browse)
                editor->tblFmt().cancel();
            editor->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowFixture::TearDown();
    }

    TfrmLabelFormat &openEditor()
    {
        if (!window) {
            openWindow().show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        ShowLabelFormats(window);
        editor = LabelFormatEditor();
        EXPECT_TRUE(editor);
        QCoreApplication::processEvents();
        return *editor;
    }

    // The main window's "Label Formats" command; what it lets out is the caller's to expect.
    void runFormatsCommand()
    {
        if (!window) {
            openWindow().show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        const auto opened = qScopeGuard([this] { editor = LabelFormatEditor(); });
        window->ButtonClick(Command::EditLabelFormats);
    }

    TTable &formats() const { return editor->tblFmt(); }
    double number(const QString &column) const { return formats().fieldByName(column).asFloat(); }
    QString text(const QString &column) const { return formats().fieldByName(column).asString(); }

    void navigate(TNavigateBtn button)
    {
        editor->ui->sDBNavEditPanel1->sDBNavigator->button(button)->click();
    }

    // The stored formats, read apart from the editor.
    static std::unique_ptr<TTable> storedFormats()
    {
        return NewAppTable(QLatin1String(FormatsTableName), QStringLiteral("Name"), true);
    }

    // Hands the modal window of that class to `use` once it is open; `use` closes it.
    template <typename Window>
    static void whenOpen(std::function<void(Window &)> use)
    {
        QTimer::singleShot(0, [use] {
            for (QWidget *shown : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<Window *>(shown); window && window->isVisible()) {
                    use(*window);
                    return;
                }
            ADD_FAILURE() << "the window did not open";
        });
    }

    // The Template command with a stock and the dialog's choices by position.
    void createFromTemplate(const QString &stock, int rows, int include)
    {
        whenOpen<TdlgLabelSet>([=](TdlgLabelSet &dialog) {
            auto *stocks = dialog.findChild<QComboBox *>(QStringLiteral("edLabelType"));
            stocks->setCurrentIndex(stocks->findText(stock));
            const char *rowButtons[] = {"edTwoRows", "edThreeRows", "edFourRows"};
            const char *includeButtons[] = {"edIncludeNone", "edIncludeBarcode", "edIncludeImage"};
            dialog.findChild<QRadioButton *>(QLatin1String(rowButtons[rows]))->click();
            dialog.findChild<QRadioButton *>(QLatin1String(includeButtons[include]))->click();
            dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        editor->ButtonClick(Command::FormatFromTemplate);
    }

    QPointer<TfrmLabelFormat> editor;
};

}  // namespace qv::test

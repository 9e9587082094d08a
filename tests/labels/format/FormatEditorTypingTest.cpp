// The generated form classes the fixture reaches the windows through.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels/format/FormatEditorFixture.h"

#include "framework/core/Format.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/services/AppExceptionHandler.h"

#include <QClipboard>

namespace qv::test {
namespace {

// The user types into the format editor's editors and presses Post.
class FormatEditorTyping : public FormatEditorFixture {
protected:
    static void typeOver(TDBEdit &editor, const QString &text)
    {
        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&editor, text);
    }

    // What the click lets out goes to the program's handler, as from the event loop.
    void post()
    {
        try {
            navigate(TNavigateBtn::nbPost);
        } catch (...) {
            HandleAppException(std::current_exception());
        }
        ShowPendingExceptionBoxes();
    }

    std::unique_ptr<TTable> storedShelf() const
    {
        auto stored = storedFormats();
        stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")});
        return stored;
    }
};

// A text a field refuses stops the post before anything changes: the user is told once, in the
// language shown, the format stays being edited with every value typed, the refused one still in
// its editor, and nothing is stored until the text is mended.
TEST_F(FormatEditorTyping, ARefusedTextKeepsTheFormatEditedWithEverythingTyped)
{
    openEditor();
    const char *const descriptions[] = {"Dairy shelf", "Cheese shelf"};
    int language = 0;
    inEachLanguage([&] {
        const QString description = QString::fromLatin1(descriptions[language++]);
        const auto before = storedShelf();
        const QVariant modifiedBefore = before->fieldByName(QStringLiteral("DateModified")).value();
        const QString descriptionBefore =
            before->fieldByName(QStringLiteral("Description")).asString();
        boxes.boxes.clear();
        typeOver(*editor->ui->cxDBTextEdit2, description);
        typeOver(*editor->ui->edLeft, QStringLiteral("abc"));
        post();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].heading,
                  Format(_("'%s' is not a valid value for field '%s'."),
                         {QStringLiteral("abc"), QStringLiteral("MarginLeft")}));
        EXPECT_EQ(formats().state(), TDataSetState::Edit);
        EXPECT_EQ(editor->ui->edLeft->text(), "abc");
        EXPECT_EQ(editor->ui->cxDBTextEdit2->text(), description);
        EXPECT_EQ(text("Description"), description);
        const auto refused = storedShelf();
        EXPECT_EQ(refused->fieldByName(QStringLiteral("DateModified")).value(), modifiedBefore);
        EXPECT_EQ(refused->fieldByName(QStringLiteral("Description")).asString(),
                  descriptionBefore);

        typeOver(*editor->ui->edLeft, QStringLiteral("5"));
        post();
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(formats().state(), TDataSetState::Browse);
        const auto mended = storedShelf();
        EXPECT_EQ(mended->fieldByName(QStringLiteral("Description")).asString(), description);
        EXPECT_DOUBLE_EQ(mended->fieldByName(QStringLiteral("MarginLeft")).asFloat(), 5);
        EXPECT_FALSE(mended->fieldByName(QStringLiteral("DateModified")).isNull());
    });
}

// The name takes at most the ten characters its column holds, typed or pasted, so the user can
// no longer type a name that Post would refuse.
TEST_F(FormatEditorTyping, TheNameTakesAtMostTheTenCharactersItsColumnHolds)
{
    openEditor();
    TDBEdit &name = *editor->ui->cxDBTextEdit1;
    inEachLanguage([&] {
        boxes.boxes.clear();
        typeOver(name, QStringLiteral("renamed fmt"));
        EXPECT_EQ(name.text(), "RENAMED FM");
        post();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(formats().state(), TDataSetState::Browse);
        EXPECT_EQ(text("Name"), "RENAMED FM");

        QApplication::clipboard()->setText(QStringLiteral("pasted name"));
        name.setFocus();
        QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(name.text(), "PASTED NAM");
        post();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(text("Name"), "PASTED NAM");
        EXPECT_TRUE(
            storedFormats()->locate(QStringLiteral("Name"), {QStringLiteral("PASTED NAM")}));
    });
}

// The automatic barcode type chooses by the item field the format names as its Barcode Field;
// a format that names none tells the user, in the language shown, to choose one.
TEST_F(FormatEditorTyping, TheAutomaticTypeWithoutABarcodeFieldAsksForOne)
{
    ProductSettings.DefaultLabelFormat = QStringLiteral("Shelf");
    storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"), QString(),
              QStringLiteral("12345678"));
    openEditor();
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());
    ASSERT_EQ(editor->ui->edBarcodeType->currentData().toInt(), -1);
    editor->ui->cxPageControl1->setCurrentWidget(editor->ui->cxTabSheet4);
    QComboBox &barcodeField = *editor->ui->edBarcodeField;
    barcodeField.setFocus();
    QTest::keyClick(&barcodeField, Qt::Key_Home);
    post();
    ASSERT_TRUE(text("Barcode").isEmpty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();

    inEachLanguage([this] {
        // The label built again under the language shown.
        for (const char *format : {"Small", "Shelf"})
            window->ui->edFormatLookup->setCurrentText(QLatin1String(format));
        EXPECT_FALSE(window->ui->frxPreview1->preparedReport());
        const QString shown = window->ui->frxPreview1->placeholderText();
        EXPECT_TRUE(shown.contains(
            _("The barcode type is automatic, but the format has no \"Barcode Field\" to choose "
              "it by: choose one on the \"Barcode/Image Details\" page of the label formats.")))
            << shown.toStdString();
    });
}

}  // namespace
}  // namespace qv::test

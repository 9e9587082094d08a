#include "tests/labels/main/MainWindowFixture.h"

#include "framework/report/MemoView.h"
#include "framework/widgets/reports/TReportPreview.h"

#include <QTest>

namespace qv::test {
namespace {

using OverLargeFormat = MainWindowFixture;

// A format stored before the editor refused such numbers: its description fitted from a font of
// 999999999 points, on paper a million metres wide. The main window opens on it, as at every
// start, and shows the label with the description fitted to its field.
TEST_F(OverLargeFormat, TheMainWindowOpensOnItAndShowsTheLabel)
{
    {
        auto formats = NewAppTable(QLatin1String(FormatsTableName), QString(), true);
        ASSERT_TRUE(formats->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
        formats->edit();
        formats->fieldByName(QStringLiteral("Field1Size")).setAsInteger(999999999);
        formats->fieldByName(QStringLiteral("Field1Fit")).setAsBoolean(true);
        formats->fieldByName(QStringLiteral("PaperWidth")).setAsFloat(1e9);
        formats->post();
    }
    ProductSettings.DefaultLabelFormat = QStringLiteral("Shelf");
    storeItem(QStringLiteral("A-1"), QStringLiteral("Organic whole milk 1 l"));

    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->tblFmt().fieldByName(QStringLiteral("Name")).asString(), "Shelf");
    const auto label = window->ui->frxPreview1->preparedReport();
    ASSERT_TRUE(label);
    EXPECT_TRUE(window->ui->frxPreview1->placeholderText().isEmpty());
    EXPECT_EQ(label->pages.at(0).widthMm, 1000);
    const TMemoView *description = nullptr;
    for (const auto &object : label->pages.at(0).objects) {
        if (auto *memo = dynamic_cast<const TMemoView *>(object.get());
            memo && memo->text() == "Organic whole milk 1 l")
            description = memo;
    }
    ASSERT_NE(description, nullptr);
    EXPECT_LE(description->calcWidth() + 1, description->width());
    EXPECT_GT(description->font().size, 8) << "fitted down from the largest size, not from 1";
    EXPECT_FALSE(window->ui->frxPreview1->grab().isNull());
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace qv::test

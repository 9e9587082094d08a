#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "framework/core/FormatSettings.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/LineView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/RecordDataSet.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ReportXml.h"
#include "framework/report/ShapeView.h"

using namespace qv;

namespace {

constexpr double k = ReportUnitsPerMm;

// A label as the format preview builds it, with every property away from its default somewhere.
void DesignLabel(TReport &report)
{
    report.printOptions() = {QStringLiteral("Label printer"), 3, false};
    report.previewOptions() = {TZoomMode::WholePage, 1.25};

    TReportPage &page = report.addPage();
    page.setOrientation(TPageOrientation::Landscape);
    page.setPaperSize(256);
    page.setPaperWidth(100.5);
    page.setPaperHeight(50);
    page.setLeftMargin(4.8);
    page.setTopMargin(9.8);
    page.setRightMargin(0.1);
    page.setBottomMargin(0);
    page.setColumns(3);

    TReportBand &band = page.addPageHeader();
    band.setHeight(40 * k);
    band.setWidth(58 * k);

    TShapeView &background = band.addShape();
    background.setAlign(TViewAlign::Client);
    background.setFillColor(QColor(240, 240, 240));
    background.frame().color = QColor(240, 240, 240);

    TMemoView &number = band.addMemo();
    number.setText(QStringLiteral("7"));
    number.setLeft((3 - 1.5) * k);
    number.setTop(5 * k);
    number.setWidth(2 * k);
    number.setHeight(9.1);
    number.font() = {QStringLiteral("Arial Narrow"), 5};
    number.setHAlign(THAlign::Right);
    number.setWordWrap(false);

    TMemoView &field = band.addMemo();
    field.setTag(7);
    field.setText(QStringLiteral("Price <\"net\"> & tax\nsecond line\twith tab"));
    field.setLeft(94.48825);
    field.setTop(5 * k);
    field.setWidth(30.1 * k);
    field.setHeight(16.9);
    field.font() = {QStringLiteral("Liberation Serif"), 13, true, false, true, true};
    field.setHAlign(THAlign::Center);
    field.setWordWrap(false);
    field.setStretchMode(TStretchMode::MaxHeight);
    field.displayFormat() = {TDisplayFormatKind::Numeric, QStringLiteral("%10.2f")};
    field.setShrinkToFit(true);
    field.frame().left = true;
    field.frame().bottom = true;
    field.frame().width = 0.5;
    field.frame().color = QColor(10, 20, 30, 40);
    field.setFillColor(Qt::yellow);
    field.setDataField(QStringLiteral("Description"));

    TMemoView &hidden = band.addMemo();
    hidden.setVisible(false);
    hidden.font().size = 0;
    hidden.font().italic = true;

    TBarcodeView &barcode = band.addBarcode();
    barcode.setTag(90);
    barcode.setLeft(4 * k);
    barcode.setTop(18 * k);
    barcode.setBarType(TBarcodeType::EAN128C);
    barcode.setText(QStringLiteral("12345678"));
    barcode.setShowText(false);
    barcode.font() = {QStringLiteral("Liberation Sans"), 8};
    barcode.setCalcCheckSum(true);
    barcode.setHAlign(THAlign::Right);
    barcode.setRotation(90);
    barcode.setWidth(12.3 * k);
    barcode.setZoom(1.5);
    barcode.setHeight(30 * k);

    TPictureView &picture = band.addPicture();
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50, 128));
    image.setPixelColor(1, 1, Qt::blue);
    picture.setPicture(image);
    picture.setLeft(40 * k);
    picture.setWidth(10 * k);
    picture.setHeight(10 * k);

    band.addPicture();

    TMasterDataBand &data = report.addPage().addMasterData();
    data.setHeight(12);
    data.setColumns(2);
    data.setColumnWidth(50.5);
    data.setColumnGap(2.25);
}

void ExpectSameView(const TReportView &loaded, const TReportView &saved)
{
    SCOPED_TRACE(saved.name().toStdString());
    EXPECT_EQ(loaded.name(), saved.name());
    EXPECT_EQ(loaded.tag(), saved.tag());
    EXPECT_EQ(loaded.visible(), saved.visible());
    EXPECT_EQ(loaded.rect(), saved.rect());
    EXPECT_EQ(loaded.align(), saved.align());
    if (const auto *memo = dynamic_cast<const TMemoView *>(&saved)) {
        const auto *other = dynamic_cast<const TMemoView *>(&loaded);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->text(), memo->text());
        EXPECT_EQ(other->dataField(), memo->dataField());
        EXPECT_EQ(other->font(), memo->font());
        EXPECT_EQ(other->hAlign(), memo->hAlign());
        EXPECT_EQ(other->wordWrap(), memo->wordWrap());
        EXPECT_EQ(other->stretchMode(), memo->stretchMode());
        EXPECT_EQ(other->displayFormat(), memo->displayFormat());
        EXPECT_EQ(other->shrinkToFit(), memo->shrinkToFit());
        EXPECT_EQ(other->frame(), memo->frame());
        EXPECT_EQ(other->fillColor(), memo->fillColor());
    } else if (const auto *barcode = dynamic_cast<const TBarcodeView *>(&saved)) {
        const auto *other = dynamic_cast<const TBarcodeView *>(&loaded);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->barType(), barcode->barType());
        EXPECT_EQ(other->text(), barcode->text());
        EXPECT_EQ(other->dataField(), barcode->dataField());
        EXPECT_EQ(other->showText(), barcode->showText());
        EXPECT_EQ(other->font(), barcode->font());
        EXPECT_EQ(other->calcCheckSum(), barcode->calcCheckSum());
        EXPECT_EQ(other->hAlign(), barcode->hAlign());
        EXPECT_EQ(other->rotation(), barcode->rotation());
        EXPECT_EQ(other->zoom(), barcode->zoom());
        EXPECT_EQ(other->realBounds(), barcode->realBounds());
    } else if (const auto *picture = dynamic_cast<const TPictureView *>(&saved)) {
        const auto *other = dynamic_cast<const TPictureView *>(&loaded);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->picture().isNull(), picture->picture().isNull());
        EXPECT_EQ(other->picture().convertToFormat(QImage::Format_ARGB32),
                  picture->picture().convertToFormat(QImage::Format_ARGB32));
    } else {
        const auto &shape = dynamic_cast<const TShapeView &>(saved);
        const auto *other = dynamic_cast<const TShapeView *>(&loaded);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->fillColor(), shape.fillColor());
        EXPECT_EQ(other->frame(), shape.frame());
    }
}

void ExpectSameReport(const TReport &loaded, const TReport &saved)
{
    EXPECT_EQ(loaded.printOptions().printer, saved.printOptions().printer);
    EXPECT_EQ(loaded.printOptions().copies, saved.printOptions().copies);
    EXPECT_EQ(loaded.printOptions().showDialog, saved.printOptions().showDialog);
    EXPECT_EQ(loaded.previewOptions().zoomMode, saved.previewOptions().zoomMode);
    EXPECT_EQ(loaded.previewOptions().zoom, saved.previewOptions().zoom);
    ASSERT_EQ(loaded.pages().size(), saved.pages().size());
    for (size_t p = 0; p < saved.pages().size(); ++p) {
        const TReportPage &page = *saved.pages()[p];
        const TReportPage &other = *loaded.pages()[p];
        EXPECT_EQ(other.orientation(), page.orientation());
        EXPECT_EQ(other.paperSize(), page.paperSize());
        EXPECT_EQ(other.paperWidth(), page.paperWidth());
        EXPECT_EQ(other.paperHeight(), page.paperHeight());
        EXPECT_EQ(other.leftMargin(), page.leftMargin());
        EXPECT_EQ(other.topMargin(), page.topMargin());
        EXPECT_EQ(other.rightMargin(), page.rightMargin());
        EXPECT_EQ(other.bottomMargin(), page.bottomMargin());
        EXPECT_EQ(other.columns(), page.columns());
        ASSERT_EQ(other.bands().size(), page.bands().size());
        for (size_t b = 0; b < page.bands().size(); ++b) {
            const TReportBand &band = *page.bands()[b];
            const TReportBand &otherBand = *other.bands()[b];
            EXPECT_EQ(otherBand.kind(), band.kind());
            EXPECT_EQ(otherBand.height(), band.height());
            EXPECT_EQ(otherBand.width(), band.width());
            if (const auto *data = dynamic_cast<const TMasterDataBand *>(&band)) {
                const auto &otherData = dynamic_cast<const TMasterDataBand &>(otherBand);
                EXPECT_EQ(otherData.columns(), data->columns());
                EXPECT_EQ(otherData.columnWidth(), data->columnWidth());
                EXPECT_EQ(otherData.columnGap(), data->columnGap());
            }
            ASSERT_EQ(otherBand.objects().size(), band.objects().size());
            for (size_t o = 0; o < band.objects().size(); ++o)
                ExpectSameView(*otherBand.objects()[o], *band.objects()[o]);
        }
    }
}

// The user's number format for the time of a test: a decimal comma, as on a French system.
class FrenchNumbers {
public:
    FrenchNumbers() : m_settings(CurrentFormat()), m_locale(QLocale())
    {
        CurrentFormat().DecimalSeparator = QLatin1Char(',');
        CurrentFormat().ThousandSeparator = QChar(0x202F);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    ~FrenchNumbers()
    {
        CurrentFormat() = m_settings;
        QLocale::setDefault(m_locale);
    }

private:
    TFormatSettings m_settings;
    QLocale m_locale;
};

TEST(ReportXml, ALabelReportLoadsBackEqual)
{
    const FrenchNumbers french;
    TReport report;
    DesignLabel(report);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("label.xml"));
    QString error;
    ASSERT_TRUE(SaveReportToXml(report, path, error)) << error.toStdString();

    const std::unique_ptr<TReport> loaded = LoadReportFromXml(path, error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    ExpectSameReport(*loaded, report);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReportToXml(*loaded, error), file.readAll());
}

TEST(ReportXml, NumbersAndTheAttributesOfTheReadBackAreWrittenAsNamed)
{
    const FrenchNumbers french;
    TReport report;
    DesignLabel(report);
    QString error;
    const QString xml = QString::fromUtf8(ReportToXml(report, error));

    for (const char *expected : {
             "<TReportPage Orientation=\"poLandscape\" PaperSize=\"256\" PaperWidth=\"100.5\"",
             "<TPageHeader Height=\"151.1812\"",
             "Tag=\"7\" Visible=\"True\" Left=\"94.48825\"",
             "Font.Name=\"Liberation Serif\" Font.Height=\"-17\" Font.Style=\"13\" "
             "HAlign=\"haCenter\"",
             "BarType=\"bcCodeEAN128C\"",
             "ShowText=\"False\"",
             "Rotation=\"90\" Zoom=\"1.5\"",
         }) {
        EXPECT_TRUE(xml.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(xml.contains(QLatin1Char(','))) << xml.toStdString();
}

TEST(ReportXml, ABarcodeAlwaysSaysWhetherItShowsItsText)
{
    TReport report;
    report.addPage().addPageHeader().addBarcode();
    QString error;
    EXPECT_TRUE(ReportToXml(report, error).contains("ShowText=\"True\""));
}

TEST(ReportXml, BandsAndObjectsTheFormHasNoElementForAreRefusedByName)
{
    using AddTo = QString (*)(TReportPage &);
    const AddTo cases[] = {
        [](TReportPage &page) { return page.addColumnHeader().name(); },
        [](TReportPage &page) { return page.addPageFooter().name(); },
        [](TReportPage &page) { return page.addReportSummary().name(); },
        [](TReportPage &page) { return page.addPageHeader().addLine().name(); },
    };
    for (const AddTo add : cases) {
        TReport report;
        TReportPage &page = report.addPage();
        page.addMasterData().addMemo().setText(QStringLiteral("kept"));
        const QString name = add(page);
        QString error;
        EXPECT_TRUE(ReportToXml(report, error).isEmpty()) << name.toStdString();
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }
}

TEST(ReportXml, ATextThatIsNoSavedReportIsRefusedWithTheReason)
{
    const struct {
        const char *xml;
        const char *reason;
    } cases[] = {
        {"", "line 1"},
        {"<TReport><TReportPage>", "line 1"},
        {"<Report/>", "not a report"},
        {"<TReport><TReportPage><TFooter/></TReportPage></TReport>", "TFooter"},
        {"<TReport><TReportPage><TPageHeader><TMemoView><TMemoView/></TMemoView>"
         "</TPageHeader></TReportPage></TReport>",
         "TMemoView is not expected"},
        {"<TReport><TReportPage PaperWidth=\"210,5\"/></TReport>", "\"210,5\""},
        {"<TReport><TReportPage Columns=\"2.5\"/></TReport>", "Columns"},
        {"<TReport><TReportPage LeftMargin=\"inf\"/></TReport>", "LeftMargin"},
        {"<TReport><TReportPage><TPageHeader><TBarcodeView BarType=\"bcCodePlessey\"/>"
         "</TPageHeader></TReportPage></TReport>",
         "bcCodePlessey"},
        {"<TReport><TReportPage><TPageHeader><TBarcodeView ShowText=\"true\"/>"
         "</TPageHeader></TReportPage></TReport>",
         "ShowText"},
        {"<TReport><TReportPage><TPageHeader><TMemoView HAlign=\"haBlock\"/>"
         "</TPageHeader></TReportPage></TReport>",
         "haBlock"},
        {"<TReport><TReportPage><TPageHeader><TShapeView Color=\"greenish\"/>"
         "</TPageHeader></TReportPage></TReport>",
         "greenish"},
        {"<TReport><TReportPage><TMasterData DataSet=\"Label\"/></TReportPage></TReport>",
         "\"Label\""},
        {"<TReport><TReportPage><TPageHeader><TPictureView Picture=\"bm90IGEgcGljdHVyZQ==\"/>"
         "</TPageHeader></TReportPage></TReport>",
         "Picture"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        QString error;
        EXPECT_EQ(ReportFromXml(QByteArray(c.xml), error), nullptr);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

TEST(ReportXml, AnObjectThatPrintsADataSetIsSavedByNameButNotLoaded)
{
    TReport report;
    TReportDataSet &items = report.addDataSet(
        std::make_unique<TRecordDataSet>(QStringLiteral("Label"), TVariantRecord(), QStringList()));
    TMemoView &memo = report.addPage().addPageHeader().addMemo();
    memo.setDataSet(&items);
    memo.setDataField(QStringLiteral("ItemCode"));
    QString error;
    const QByteArray xml = ReportToXml(report, error);
    EXPECT_TRUE(xml.contains("DataSet=\"Label\" DataField=\"ItemCode\""));
    EXPECT_EQ(ReportFromXml(xml, error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("\"Label\""))) << error.toStdString();
}

TEST(ReportXml, FilesThatCannotBeWrittenOrReadAreNamedInTheError)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/label.xml"));
    TReport report;
    report.addPage();
    QString error;
    EXPECT_FALSE(SaveReportToXml(report, missing, error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();

    error.clear();
    EXPECT_EQ(LoadReportFromXml(missing, error), nullptr);
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();

    const QString broken = folder.filePath(QStringLiteral("broken.xml"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<TReport><TReportPage>");
    file.close();
    error.clear();
    EXPECT_EQ(LoadReportFromXml(broken, error), nullptr);
    EXPECT_TRUE(error.contains(broken)) << error.toStdString();
}

TEST(FontHeight, SizesAndHeightsConvertAt96PixelsPerInch)
{
    const struct {
        int height;
        int size;
    } cases[] = {{-13, 10}, {-11, 8}, {0, 0}, {-1, 1}, {-7, 5}, {-96, 72}, {-10, 8}, {-14, 11}};
    for (const auto &c : cases) EXPECT_EQ(FontHeightToSize(c.height), c.size) << c.height;
    EXPECT_EQ(FontSizeToHeight(10), -13);
    EXPECT_EQ(FontSizeToHeight(8), -11);
    for (int size = -200; size <= 200; ++size)
        EXPECT_EQ(FontHeightToSize(FontSizeToHeight(size)), size) << size;
}

}  // namespace

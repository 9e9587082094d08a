/*
 * Tests how the main window refuses a label it cannot build. Browsing onto such an item leaves the
 * preview without a prepared report and puts the reason in its placeholder and the message panel,
 * with no box, while the Print Label command raises one box. LabelRefusal covers barcodes that the
 * format's barcode type rejects, and PictureRefusal covers pictures whose files were truncated.
 * BarcodeRefusal covers the wording of each type's refusal in every language. next() presses Down
 * in the grid and delivers the posted events to walk from item to item.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/Format.h"
#include "framework/report/BarcodeType.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "tests/support/TestPictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace qv::test {
namespace {

// An EAN-13 format over items of which two carry codes EAN-13 cannot encode.
class LabelRefusal : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        auto formats = NewAppTable(QLatin1String(FormatsTableName), QString(), true);
        formats->first();
        // The edits below go to the first format, which must be Shelf, the one then made the
        // default label format.
        ASSERT_EQ(formats->fieldByName(QStringLiteral("Name")).asString(), "Shelf");
        formats->edit();
        formats->fieldByName(QStringLiteral("BarcodeType")).setAsInteger(16);
        formats->post();
        ProductSettings.DefaultLabelFormat = QStringLiteral("Shelf");
        // A-1 and D-4 share a 13-digit code and print, while B-2 and C-3 carry letters; walking
        // A-1, B-2, C-3, D-4 goes printable, refused twice, then printable again.
        storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"), QString(),
                  QStringLiteral("4006381333931"));
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"), QString(),
                  QStringLiteral("B2-CODE"));
        storeItem(QStringLiteral("C-3"), QStringLiteral("Cherries"), QString(),
                  QStringLiteral("C3-CODE"));
        storeItem(QStringLiteral("D-4"), QStringLiteral("Dates"), QString(),
                  QStringLiteral("4006381333931"));
    }

    // The down arrow in the item grid, the label build the move posts, and the grid finding the
    // item again after the build's refresh.
    void next()
    {
        QTest::keyClick(window->ui->grdItm, Qt::Key_Down);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(LabelRefusal, BrowsingShowsWhyALabelCannotBePrintedAndPrintingItSaysSoInABox)
{
    openWindow().show();
    // A-1 prints, so its prepared report is the baseline that the refused items lose.
    ASSERT_EQ(window->tblItm().fieldByName(QStringLiteral("ItemCode")).asString(), "A-1");
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());

    for (const char *code : {"B2-CODE", "C3-CODE"}) {
        SCOPED_TRACE(code);
        next();
        EXPECT_FALSE(window->ui->frxPreview1->preparedReport());
        EXPECT_TRUE(window->ui->frxPreview1->placeholderText().contains(code));
        EXPECT_TRUE(messagePanel().contains(code));
    }
    // Refused labels met while browsing open no box.
    EXPECT_TRUE(boxes.boxes.empty());

    // C-3 is current after the loop, so the box names C3-CODE and not B2-CODE.
    window->ButtonClick(MainCommand::PrintLabel);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].message.contains("C3-CODE"));

    // Moving on to D-4 brings back a report and clears both reason texts; the box count staying at
    // 1 shows that no new box opened.
    next();
    EXPECT_TRUE(window->ui->frxPreview1->preparedReport());
    EXPECT_TRUE(window->ui->frxPreview1->placeholderText().isEmpty());
    EXPECT_TRUE(messagePanel().isEmpty());
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// Items whose pictures were cut short on their way (a copy or a download that stopped), one whole.
class PictureRefusal : public LabelRefusal {
protected:
    void SetUp() override
    {
        // Calls MainWindowFixture::SetUp directly, so LabelRefusal's barcode type change and
        // barcode items are not made; only next() is inherited.
        MainWindowFixture::SetUp();
        auto formats = NewAppTable(QLatin1String(FormatsTableName), QString(), true);
        formats->first();
        formats->edit();
        // Turns picture printing on with a 20 by 15 picture area, so each label must read its
        // item's picture file.
        formats->fieldByName(QStringLiteral("PrintImage")).setAsBoolean(true);
        formats->fieldByName(QStringLiteral("ImageW")).setAsFloat(20);
        formats->fieldByName(QStringLiteral("ImageH")).setAsFloat(15);
        formats->post();
        ProductSettings.DefaultLabelFormat = QStringLiteral("Shelf");
        // P-1 is written whole (cut 0); P-2 and P-3 lose their last 300 bytes, one as JPEG and one
        // as PNG.
        storeItemWithPicture(QStringLiteral("P-1"), picture("whole.jpg", "JPEG", 0));
        storeItemWithPicture(QStringLiteral("P-2"), picture("cut.jpg", "JPEG", 300));
        storeItemWithPicture(QStringLiteral("P-3"), picture("cut.png", "PNG", 300));
    }

    // A photo-like picture written as its format does, less the last bytes.
    QString picture(const char *name, const char *format, int cut) const
    {
        const QByteArray bytes = EncodedPicture(format, QSize(120, 90));
        EXPECT_FALSE(bytes.isEmpty()) << format;
        const QString path = pictures.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // For a 5000-byte encoding and a cut of 300, the file holds the first 4700 bytes; the
        // QFile closes as the function returns, before the item is stored.
        file.write(bytes.left(bytes.size() - cut));
        return path;
    }

    static void storeItemWithPicture(const QString &code, const QString &picture)
    {
        auto table = NewAppTable(QLatin1String(LabelsTableName), QString(), true);
        table->append();
        table->fieldByName(QStringLiteral("ItemCode")).setAsString(code);
        table->fieldByName(QStringLiteral("ImageFile")).setAsString(picture);
        table->post();
    }

    // Holds the picture files; the directory and its files are removed when the fixture is
    // destroyed.
    QTemporaryDir pictures;
};

TEST_F(PictureRefusal, APictureCutShortIsToldInThePreviewAndPrintingSaysSoFirst)
{
    openWindow().show();
    ASSERT_EQ(window->tblItm().fieldByName(QStringLiteral("ItemCode")).asString(), "P-1");
    // On failure, the message panel tells why P-1's label was not built.
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport()) << messagePanel().toStdString();

    for (const char *file : {"cut.jpg", "cut.png"}) {
        SCOPED_TRACE(file);
        next();
        // A label shown would print as it is.
        ASSERT_FALSE(window->ui->frxPreview1->preparedReport());
        const QString why = window->ui->frxPreview1->placeholderText();
        // The reason quotes the file name, so the closing quote comes straight before " is
        // incomplete".
        EXPECT_TRUE(why.contains(QString::fromLatin1(file) + "\" is incomplete"))
            << why.toStdString();
        EXPECT_TRUE(messagePanel().contains("is incomplete"));
        EXPECT_TRUE(boxes.boxes.empty());

        window->ButtonClick(MainCommand::PrintLabel);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].heading, "The label cannot be printed.");
        EXPECT_TRUE(boxes.boxes[0].message.contains(file));
        // Cleared so that the next file's print is checked for exactly one box of its own.
        boxes.boxes.clear();
    }
}

// A code that the barcode types whose refusals read the barcode library's words before cannot
// print, typed into an item and shown under a format of each type: each refusal says, in the
// language shown, what the type takes.
using BarcodeRefusal = MainWindowFixture;

TEST_F(BarcodeRefusal, ACodeATypeCannotPrintIsRefusedWithWhatTheTypeTakes)
{
    const char *const digits = "only digits can be encoded";
    const struct {
        const char *format;
        TBarcodeType type;
        const char *reason;
    } cases[] = {
        {"IND25", TBarcodeType::Code_2_5_Industrial, digits},
        {"MATRIX25", TBarcodeType::Code_2_5_Matrix, digits},
        {"MSI", TBarcodeType::MSI, digits},
        {"POSTNET", TBarcodeType::PostNet, digits},
        {"CODABAR", TBarcodeType::Codabar,
         "only digits and the signs - $ : / . + can be encoded, between the start and stop "
         "letters A to D"},
        {"EAN128", TBarcodeType::EAN128,
         "the code must be application identifiers in brackets, each followed by its data in "
         "letters without accents, digits and the signs ! \" % & ' ( ) * + , - . / : ; < = > ? _"},
    };
    for (const auto &c : cases) {
        storeFormat(QLatin1String(c.format), 58, 40);
        auto format = NewAppTable(QLatin1String(FormatsTableName), QString(), true);
        // Located by name so that the type goes onto the format just stored.
        ASSERT_TRUE(format->locate(QStringLiteral("Name"), {QLatin1String(c.format)}));
        format->edit();
        format->fieldByName(QStringLiteral("BarcodeType")).setAsInteger(int(c.type));
        format->post();
    }
    storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"));
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Letters, a hyphen, an accented letter and an exclamation mark, with no brackets, so none of
    // the listed types can encode it.
    const QString code = QString::fromUtf8("AB-\u00e9!x");
    TDBEdit &barcode = *window->ui->edFieldBarcode;
    barcode.setFocus();
    barcode.selectAll();
    // Typed key by key; QTest knows the keys of ASCII characters only.
    for (const QChar c : code)
        QTest::sendKeyEvent(QTest::Click, &barcode, Qt::Key_unknown, QString(c), Qt::NoModifier);
    window->ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbPost)->click();
    // The stored code must keep the é, so each refusal concerns the code and not a character lost
    // in typing.
    ASSERT_EQ(window->tblItm().fieldByName(QStringLiteral("Barcode")).asString(), code);

    inEachLanguage([&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.format);
            window->ui->edFormatLookup->setCurrentText(QLatin1String(c.format));
            // Delivers the posted events so the preview reflects the chosen format before its text
            // is read.
            QCoreApplication::sendPostedEvents();
            const QString shown = window->ui->frxPreview1->placeholderText();
            // The expected sentence is built from the same translated template and reason, so the
            // check holds in each language.
            EXPECT_TRUE(shown.contains(Format(_("The code \"%s\" cannot be printed as %s: %s"),
                                              {code, BarcodeTypeName(c.type), _(c.reason)})))
                << shown.toStdString();
            // The word Error must not appear, so the refusal is the program's own sentence and not
            // a raw error text.
            EXPECT_FALSE(shown.contains(QLatin1String("Error"))) << shown.toStdString();
        }
    });
}

}  // namespace
}  // namespace qv::test

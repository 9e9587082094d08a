#include <gtest/gtest.h>

#include <QScopeGuard>

#include <set>
#include <vector>

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/report/BarcodeSymbol.h"
#include "framework/report/ReportError.h"

using namespace qv;

namespace {

using T = TBarcodeType;

QString HumanReadable(const TBarcodeSymbol &symbol)
{
    QString text;
    for (const TBarcodeSymbol::Text &part : symbol.texts) text += part.text;
    return text;
}

bool SameSymbol(const TBarcodeSymbol &a, const TBarcodeSymbol &b)
{
    return a.length == b.length && a.bars == b.bars && HumanReadable(a) == HumanReadable(b);
}

TEST(BarcodeSymbol, EveryTypeEncodesACodeOfItsOwn)
{
    const struct {
        T type;
        const char *text;
    } cases[] = {
        {T::Code_2_5_Interleaved, "1234"},
        {T::Code_2_5_Industrial, "1234"},
        {T::Code_2_5_Matrix, "1234"},
        {T::ITF14, "1234567890123"},
        {T::Code39, "ABC-12"},
        {T::Code39Extended, "abc+12"},
        {T::Code128, "Abc 12"},
        {T::Code128A, "ABC\t12"},
        {T::Code128B, "abc 12"},
        {T::Code128C, "123456"},
        {T::Code93, "ABC 12"},
        {T::Code93Extended, "abc 12"},
        {T::MSI, "12345"},
        {T::PostNet, "12345"},
        {T::Codabar, "12345"},
        {T::EAN8, "1234567"},
        {T::EAN13, "400638133393"},
        {T::UPC_A, "12345678901"},
        {T::UPC_E0, "123456"},
        {T::UPC_E1, "123456"},
        {T::UPC_Supp2, "12"},
        {T::UPC_Supp5, "12345"},
        {T::EAN128, "[01]12345678901231"},
        {T::EAN128A, "(01)12345678901231"},
        {T::EAN128B, "[10]abc"},
        {T::EAN128C, "[01]12345678901231"},
    };
    static_assert(std::size(cases) == BarcodeTypeCount);
    for (const auto &c : cases) {
        SCOPED_TRACE(BarcodeTypeName(c.type).toStdString());
        const TBarcodeSymbol symbol = EncodeBarcode(c.type, c.text, false, true);
        EXPECT_GT(symbol.length, 0);
        EXPECT_FALSE(symbol.bars.empty());
        for (const QRectF &bar : symbol.bars) {
            EXPECT_GE(bar.top(), 0);
            EXPECT_LE(bar.bottom(), 1.0 + 1e-6);
        }
    }
}

TEST(BarcodeSymbol, InputIsAdaptedWithoutBecomingAnotherCode)
{
    const struct {
        T type;
        const char *text;
        bool checksum;
        const char *humanReadable;
    } cases[] = {
        // Eight digits are an EAN-8 with its check digit, never an EAN-13.
        {T::EAN8, "12345670", false, "12345670"},
        {T::EAN8, "1234567", false, "12345670"},
        {T::EAN8, "12", false, "00000123"},
        {T::EAN13, "4006381333931", false, "4006381333931"},
        {T::EAN13, "12345678", false, "0000123456784"},
        {T::UPC_A, "123456789012", false, "123456789012"},
        {T::UPC_E0, "123456", false, "01234565"},
        {T::UPC_E1, "123456", false, "11234562"},
        {T::UPC_E1, "0123456", false, "01234565"},
        {T::Codabar, "12345", false, "A12345B"},
        {T::Codabar, "C12345D", false, "C12345D"},
        {T::ITF14, "12345678901231", false, "12345678901231"},
        {T::UPC_Supp2, "7", false, "07"},
        {T::Code39, "ABC", false, "*ABC*"},
        {T::Code39, "ABC", true, "*ABCX*"},
        {T::Code128C, "12345", false, "12345"},
        {T::Code_2_5_Interleaved, "1234", false, "1234"},
        {T::Code_2_5_Interleaved, "12345", true, "123457"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(BarcodeTypeName(c.type), c.text).toStdString());
        EXPECT_EQ(HumanReadable(EncodeBarcode(c.type, c.text, c.checksum, true)), c.humanReadable);
    }
    EXPECT_LT(EncodeBarcode(T::EAN8, "12345670", false, true).length,
              EncodeBarcode(T::EAN13, "4006381333931", false, true).length);
}

TEST(BarcodeSymbol, CodesTheTypeCannotEncodeAreRefused)
{
    const struct {
        T type;
        const char *text;
        bool checksum = false;
    } cases[] = {
        {T::EAN8, "12345671"},          // wrong check digit
        {T::EAN8, "123456789"},         // too long
        {T::EAN13, "4006381333932"},    // wrong check digit
        {T::EAN13, "40063813339A"},     // not digits
        {T::UPC_A, "123456789013"},     // wrong check digit
        {T::UPC_E0, "2345678"},         // number system 2
        {T::UPC_E1, "91234565"},        // number system 9
        {T::UPC_E0, "12345"},           // too short
        {T::ITF14, "12345678901232"},   // wrong check digit
        {T::ITF14, "123456789012345"},  // too long
        {T::Code39, "abc"},             // small letters would print as capitals
        {T::Code39, "A_B"},
        {T::Code93, "abc"},
        {T::Code39Extended, "caf\u00e9"},
        {T::Code128A, "abc"},
        {T::Code128B, "AB\tC"},
        {T::Code128C, "12a4"},
        {T::Code_2_5_Interleaved, "12A4"},
        // Digits go in pairs: an odd count would print with a leading 0, another code.
        {T::Code_2_5_Interleaved, "12345"},
        {T::Code_2_5_Interleaved, "1234", true},
        {T::UPC_Supp2, "123"},
        {T::EAN128, "0112345678901231"},  // no application identifier
        {T::EAN128C, "[10]ABC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(BarcodeTypeName(c.type), c.text).toStdString());
        try {
            EncodeBarcode(c.type, QString::fromUtf8(c.text), c.checksum, true);
            ADD_FAILURE() << "encoded";
        } catch (const EReportError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.text)));
            EXPECT_TRUE(error.message().contains(BarcodeTypeName(c.type)));
        }
    }
}

// Every type the program offers refuses a code it cannot print in the program's own words, in
// the language shown: what the type takes, or what zint's error code tells of the code; never
// the barcode library's own text.
TEST(BarcodeSymbol, EveryTypeRefusesACodeInTheProgramsOwnWords)
{
    const char *const digits = "only digits can be encoded";
    const char *const code39 =
        "only digits, capital letters A to Z, the space and the signs - . "
        "$ / + % can be encoded";
    const char *const ascii =
        "only characters of the ASCII set can be encoded (letters without accents, digits, signs)";
    const char *const setA =
        "only capital letters without accents, digits, signs and control "
        "characters can be encoded";
    const char *const setB =
        "only letters without accents, digits, signs and the space can be encoded";
    const char *const gs1 =
        "the code must be application identifiers in brackets, each followed by its data in "
        "letters without accents, digits and the signs ! \" % & ' ( ) * + , - . / : ; < = > ? _";
    const char *const tooLong = "the code is longer than the type takes";
    const QString typed = QString::fromUtf8("AB-\u00e9!x");
    const QString manyDigits(200, u'1');
    const struct {
        T type;
        QString text;
        const char *reason;
    } cases[] = {
        {T::Code_2_5_Interleaved, typed, digits},
        {T::Code_2_5_Industrial, typed, digits},
        {T::Code_2_5_Matrix, typed, digits},
        {T::ITF14, typed, digits},
        {T::Code39, typed, code39},
        {T::Code39Extended, typed, ascii},
        {T::Code128, QString::fromUtf8("AB \u20ac"),
         "only characters of the Latin-1 set can be encoded (Western European letters, digits, "
         "signs)"},
        {T::Code128A, typed, setA},
        {T::Code128B, typed, setB},
        {T::Code128C, typed, digits},
        {T::Code93, typed, code39},
        {T::Code93Extended, typed, ascii},
        {T::MSI, typed, digits},
        {T::PostNet, typed, digits},
        {T::Codabar, typed,
         "only digits and the signs - $ : / . + can be encoded, between the start and stop "
         "letters A to D"},
        {T::EAN8, typed, digits},
        {T::EAN13, typed, digits},
        {T::UPC_A, typed, digits},
        {T::UPC_E0, typed, digits},
        {T::UPC_E1, typed, digits},
        {T::UPC_Supp2, typed, digits},
        {T::UPC_Supp5, typed, digits},
        {T::EAN128, typed, gs1},
        {T::EAN128A, QStringLiteral("[10]abc"), setA},
        {T::EAN128B, QStringLiteral("[10]AB\tC"), setB},
        {T::EAN128C, QStringLiteral("[10]ABC"), digits},
        // Characters the type takes, put together in a way zint refuses: told by its error code.
        {T::Code_2_5_Industrial, manyDigits, tooLong},
        {T::Code_2_5_Matrix, manyDigits, tooLong},
        {T::MSI, manyDigits, tooLong},
        {T::PostNet, manyDigits, tooLong},
        {T::Codabar, manyDigits, tooLong},
        {T::EAN13, QStringLiteral("4006381333932"), "its check digit is wrong"},
        {T::EAN128, QStringLiteral("[01]1234"), gs1},
    };
    std::set<T> covered;
    for (const auto &c : cases) covered.insert(c.type);
    EXPECT_EQ(covered.size(), size_t(BarcodeTypeCount));

    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    for (const char *language : {"en", "fr"}) {
        SetTextLanguage(QLatin1String(language));
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(QLatin1String(language), BarcodeTypeName(c.type), c.text.left(20))
                             .toStdString());
            try {
                EncodeBarcode(c.type, c.text, false, true);
                ADD_FAILURE() << "encoded";
            } catch (const EReportError &error) {
                EXPECT_EQ(error.message(), Format(_("The code \"%s\" cannot be printed as %s: %s"),
                                                  {c.text, BarcodeTypeName(c.type), _(c.reason)}));
            }
        }
    }
    SetTextLanguage(QStringLiteral("fr"));
    EXPECT_NE(_(digits), QLatin1String(digits));
}

TEST(BarcodeSymbol, ChecksumSwitchAddsTheOptionalCheckCharacter)
{
    for (const T type : {T::Code_2_5_Industrial, T::Code39, T::MSI, T::Codabar}) {
        SCOPED_TRACE(BarcodeTypeName(type).toStdString());
        EXPECT_GT(EncodeBarcode(type, "1234", true, false).length,
                  EncodeBarcode(type, "1234", false, false).length);
    }
    EXPECT_EQ(EncodeBarcode(T::EAN13, "400638133393", true, false).length,
              EncodeBarcode(T::EAN13, "400638133393", false, false).length);
}

TEST(BarcodeSymbol, TextIsLeftOutWhenNotAskedFor)
{
    const TBarcodeSymbol plain = EncodeBarcode(T::EAN13, "400638133393", false, false);
    const TBarcodeSymbol withText = EncodeBarcode(T::EAN13, "400638133393", false, true);
    EXPECT_TRUE(plain.texts.empty());
    EXPECT_EQ(HumanReadable(withText), "4006381333931");
    EXPECT_EQ(plain.length, withText.length);
    // Code 128 C of 8 digits: start, 4 pairs, check and stop.
    EXPECT_EQ(EncodeBarcode(T::Code128C, "12345678", false, false).length, 79);
}

// Codes asked for again and again, in turns (a label's sample and its items' codes, a label
// printed many times), come out as each code of its own, whatever was encoded in between.
TEST(BarcodeSymbol, EachCodeAskedForAgainComesOutTheSame)
{
    const struct {
        T type;
        const char *text;
        bool checksum, withText;
    } cases[] = {
        {T::Code128C, "12345678", false, false},  {T::Code128C, "12345678", false, true},
        {T::Code39, "12345678", false, false},    {T::Code128C, "12345679", false, false},
        {T::Code39, "1234", false, false},        {T::Code39, "1234", true, false},
        {T::Code39Extended, "ab", false, true},   {T::Code39Extended, "AB", false, true},
        {T::EAN13, "4006381333931", false, true},
    };
    std::vector<TBarcodeSymbol> first;
    for (const auto &c : cases)
        first.push_back(EncodeBarcode(c.type, c.text, c.checksum, c.withText));
    for (size_t i = 0; i < first.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(SameSymbol(first[i], first[j])) << i << " and " << j;
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t n = 0; n < std::size(cases); ++n) {
            // Forwards, backwards, and each code twice in a row.
            const size_t i = round == 1 ? std::size(cases) - 1 - n : n;
            const auto &c = cases[i];
            for (int again = 0; again < (round == 2 ? 2 : 1); ++again) {
                EXPECT_TRUE(
                    SameSymbol(EncodeBarcode(c.type, c.text, c.checksum, c.withText), first[i]))
                    << "round " << round << ", code " << i;
            }
        }
    }
}

}  // namespace

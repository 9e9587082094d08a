#include "framework/report/BarcodeSymbol.h"

#include <QRegularExpression>

#include <zint.h>

#include <algorithm>
#include <memory>

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/report/ReportError.h"

namespace qv {

namespace {

// What zint is given for one code.
struct ZintInput {
    int symbology = BARCODE_CODE128;
    QByteArray data;
    int option2 = 0;
    int inputMode = UNICODE_MODE;
};

class RefusedCode {
public:
    RefusedCode(TBarcodeType type, const QString &text) : m_type(type), m_text(text) {}

    [[noreturn]] void operator()(const QString &reason) const
    {
        throw EReportError(Format(_("The code \"%s\" cannot be printed as %s: %s"),
                                  {m_text, BarcodeTypeName(m_type), reason}));
    }

private:
    TBarcodeType m_type;
    QString m_text;
};

template <typename Predicate>
bool AllOf(const QString &text, Predicate predicate)
{
    return std::all_of(text.cbegin(), text.cend(), predicate);
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsCode39Character(QChar c)
{
    return IsDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           QStringLiteral(" -.$/+%").contains(c);
}

bool IsAscii(QChar c)
{
    return c.unicode() < 128;
}

bool IsLatin1(QChar c)
{
    return c.unicode() < 256;
}

bool IsCode128ASet(QChar c)
{
    return c.unicode() < 96;
}

bool IsCode128BSet(QChar c)
{
    return c.unicode() >= 32 && c.unicode() < 128;
}

bool IsCodabarCharacter(QChar c)
{
    return IsDigit(c) || QStringLiteral("-$:/.+").contains(c);
}

// The 82 characters GS1 allows in the data of its application identifiers.
bool IsGs1Character(QChar c)
{
    return c.isLetterOrNumber() ? IsAscii(c) : QStringLiteral("!\"%&'()*+,-./:;<=>?_").contains(c);
}

const char *const DigitsOnly = N_("only digits can be encoded");
const char *const Gs1Structure =
    N_("the code must be application identifiers in brackets, each followed by its data in "
       "letters without accents, digits and the signs ! \" % & ' ( ) * + , - . / : ; < = > ? _");

// The characters a type takes, by the program's own rule, and what the user is told of a code
// with others.
struct TypeCharacters {
    bool (*takes)(QChar);
    const char *reason;
};

TypeCharacters CharactersOf(TBarcodeType type)
{
    using T = TBarcodeType;
    switch (type) {
        case T::Code39:
        case T::Code93:
            // zint would turn small letters into capitals: another code.
            return {IsCode39Character, N_("only digits, capital letters A to Z, the space and "
                                          "the signs - . $ / + % can be encoded")};
        case T::Code39Extended:
        case T::Code93Extended:
            return {IsAscii, N_("only characters of the ASCII set can be encoded (letters "
                                "without accents, digits, signs)")};
        case T::Code128:
            return {IsLatin1, N_("only characters of the Latin-1 set can be encoded (Western "
                                 "European letters, digits, signs)")};
        case T::Code128A:
        case T::EAN128A:
            return {IsCode128ASet, N_("only capital letters without accents, digits, signs and "
                                      "control characters can be encoded")};
        case T::Code128B:
        case T::EAN128B:
            return {IsCode128BSet,
                    N_("only letters without accents, digits, signs and the space can be "
                       "encoded")};
        case T::Codabar:
            return {IsCodabarCharacter, N_("only digits and the signs - $ : / . + can be "
                                           "encoded, between the start and stop letters A to D")};
        case T::EAN128:
            return {IsGs1Character, Gs1Structure};
        case T::Code_2_5_Interleaved:
        case T::Code_2_5_Industrial:
        case T::Code_2_5_Matrix:
        case T::ITF14:
        case T::Code128C:
        case T::MSI:
        case T::PostNet:
        case T::EAN8:
        case T::EAN13:
        case T::UPC_A:
        case T::UPC_E0:
        case T::UPC_E1:
        case T::UPC_Supp2:
        case T::UPC_Supp5:
        case T::EAN128C:
            break;
    }
    return {IsDigit, DigitsOnly};
}

bool IsGs1(TBarcodeType type)
{
    using T = TBarcodeType;
    return type == T::EAN128 || type == T::EAN128A || type == T::EAN128B || type == T::EAN128C;
}

const QString CodabarFrame = QStringLiteral("ABCDabcd");

bool HasCodabarFrame(const QString &text)
{
    return text.size() >= 2 && CodabarFrame.contains(text.front()) &&
           CodabarFrame.contains(text.back());
}

const QRegularExpression &ApplicationIdentifiers()
{
    static const QRegularExpression identifiers(QStringLiteral("[\\[(]\\d+[\\])]"));
    return identifiers;
}

// The characters the type's rule applies to: a Codabar code without its start and stop letters,
// a GS1 code without its application identifiers.
QString EncodedCharacters(TBarcodeType type, const QString &text)
{
    if (type == TBarcodeType::Codabar && HasCodabarFrame(text))
        return text.mid(1, text.size() - 2);
    if (IsGs1(type))
        return QString(text).remove(ApplicationIdentifiers());
    return text;
}

// The GS1 check digit: weights 3 and 1 from the right.
QChar CheckDigit(const QString &digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int weight = (digits.size() - i) % 2 == 1 ? 3 : 1;
        sum += weight * digits[i].digitValue();
    }
    return QChar('0' + (10 - sum % 10) % 10);
}

QByteArray Padded(const QString &digits, qsizetype length)
{
    return QString(digits).rightJustified(length, QLatin1Char('0')).toLatin1();
}

void RequireAtMostDigits(const QString &text, qsizetype maxLength, const RefusedCode &refuse)
{
    if (text.size() > maxLength)
        refuse(Format(_("at most %d digits can be encoded"), {int(maxLength)}));
}

// EAN and UPC codes: a shorter number is the same number with leading zeros; the full length
// carries its check digit, which zint verifies.
ZintInput NumberWithCheckDigit(const QString &text, qsizetype length, int symbology,
                               int symbologyWithCheck, const RefusedCode &refuse)
{
    RequireAtMostDigits(text, length, refuse);
    if (text.size() == length)
        return {symbologyWithCheck, text.toLatin1()};
    return {symbology, Padded(text, length - 1)};
}

ZintInput UpcE(const QString &text, QChar numberSystem, const RefusedCode &refuse)
{
    RequireAtMostDigits(text, 8, refuse);
    if (text.size() < 6)
        refuse(_("UPC-E needs 6 to 8 digits"));
    if (text.size() == 6)
        return {BARCODE_UPCE, (numberSystem + text).toLatin1()};
    // zint would print a number system 2 to 9 as 0: another code.
    if (text[0] != QLatin1Char('0') && text[0] != QLatin1Char('1'))
        refuse(_("UPC-E has the number systems 0 and 1 only"));
    return {text.size() == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE, text.toLatin1()};
}

ZintInput Itf14(const QString &text, const RefusedCode &refuse)
{
    RequireAtMostDigits(text, 14, refuse);
    if (text.size() < 14)
        return {BARCODE_ITF14, text.toLatin1()};
    const QString body = text.left(13);
    if (CheckDigit(body) != text[13])
        refuse(Format(_("the check digit should be %s"), {QString(CheckDigit(body))}));
    return {BARCODE_ITF14, body.toLatin1()};
}

ZintInput Codabar(const QString &text, bool checksum)
{
    const QString data = HasCodabarFrame(text) ? text : QLatin1Char('A') + text + QLatin1Char('B');
    return {BARCODE_CODABAR, data.toUtf8(), checksum ? 1 : 0};
}

ZintInput Gs1(const QString &text, const RefusedCode &refuse)
{
    if (!text.startsWith(QLatin1Char('[')) && !text.startsWith(QLatin1Char('(')))
        refuse(_(Gs1Structure));
    const int mode = text.startsWith(QLatin1Char('(')) ? GS1_MODE | GS1PARENS_MODE : GS1_MODE;
    return {BARCODE_GS1_128, text.toUtf8(), 0, mode};
}

ZintInput Checked(int symbology, const QString &text, bool checksum)
{
    return {symbology, text.toUtf8(), checksum ? 1 : 0};
}

ZintInput Plain(int symbology, const QString &text)
{
    return {symbology, text.toUtf8()};
}

// Interleaved 2 of 5 encodes its digits in pairs; zint would put a 0 before an odd count, check
// digit included, and print another code.
ZintInput Interleaved2Of5(const QString &text, bool checksum, const RefusedCode &refuse)
{
    if ((text.size() + (checksum ? 1 : 0)) % 2 != 0) {
        refuse(checksum ? _("Interleaved 2 of 5 needs an odd number of digits before its check "
                            "digit")
                        : _("Interleaved 2 of 5 needs an even number of digits"));
    }
    return Checked(BARCODE_C25INTER, text, checksum);
}

ZintInput AdaptInput(TBarcodeType type, const QString &text, bool checksum)
{
    const RefusedCode refuse(type, text);
    const TypeCharacters characters = CharactersOf(type);
    if (!AllOf(EncodedCharacters(type, text), characters.takes))
        refuse(_(characters.reason));
    using T = TBarcodeType;
    switch (type) {
        case T::Code_2_5_Interleaved:
            return Interleaved2Of5(text, checksum, refuse);
        case T::Code_2_5_Industrial:
            return Checked(BARCODE_C25IND, text, checksum);
        case T::Code_2_5_Matrix:
            return Checked(BARCODE_C25STANDARD, text, checksum);
        case T::ITF14:
            return Itf14(text, refuse);
        case T::Code39:
            return Checked(BARCODE_CODE39, text, checksum);
        case T::Code39Extended:
            return Checked(BARCODE_EXCODE39, text, checksum);
        case T::Code128:
        case T::Code128A:
        case T::Code128C:
            return Plain(BARCODE_CODE128, text);
        case T::Code128B:
            return Plain(BARCODE_CODE128B, text);
        case T::Code93:
        case T::Code93Extended:
            return Plain(BARCODE_CODE93, text);
        case T::MSI:
            return Checked(BARCODE_MSI_PLESSEY, text, checksum);
        case T::PostNet:
            return Plain(BARCODE_POSTNET, text);
        case T::Codabar:
            return Codabar(text, checksum);
        case T::EAN8:
            return NumberWithCheckDigit(text, 8, BARCODE_EANX, BARCODE_EANX_CHK, refuse);
        case T::EAN13:
            return NumberWithCheckDigit(text, 13, BARCODE_EANX, BARCODE_EANX_CHK, refuse);
        case T::UPC_A:
            return NumberWithCheckDigit(text, 12, BARCODE_UPCA, BARCODE_UPCA_CHK, refuse);
        case T::UPC_E0:
            return UpcE(text, QLatin1Char('0'), refuse);
        case T::UPC_E1:
            return UpcE(text, QLatin1Char('1'), refuse);
        case T::UPC_Supp2:
            RequireAtMostDigits(text, 2, refuse);
            return {BARCODE_EANX, Padded(text, 2)};
        case T::UPC_Supp5:
            RequireAtMostDigits(text, 5, refuse);
            return {BARCODE_EANX, Padded(text, 5)};
        case T::EAN128:
        case T::EAN128A:
        case T::EAN128B:
        case T::EAN128C:
            return Gs1(text, refuse);
    }
    refuse(_("the type is unknown"));
}

// What the user is told of a code zint refused, by zint's error code: never zint's own text.
QString ZintRefusal(TBarcodeType type, int error)
{
    switch (error) {
        case ZINT_ERROR_TOO_LONG:
            return _("the code is longer than the type takes");
        case ZINT_ERROR_INVALID_CHECK:
            return _("its check digit is wrong");
        case ZINT_ERROR_INVALID_DATA:
            // The characters passed the type's rule: what is wrong is how they are put together.
            return IsGs1(type) ? _(Gs1Structure) : _(CharactersOf(type).reason);
        case ZINT_ERROR_MEMORY:
            throw std::bad_alloc();
        default:
            return _("the type cannot encode it");
    }
}

TBarcodeSymbol::TextAnchor AnchorOf(int zintAlignment)
{
    switch (zintAlignment) {
        case 1:
            return TBarcodeSymbol::TextAnchor::Left;
        case 2:
            return TBarcodeSymbol::TextAnchor::Right;
        default:
            return TBarcodeSymbol::TextAnchor::Centre;
    }
}

TBarcodeSymbol SymbolOf(const zint_vector &vector)
{
    constexpr int White = 8;
    TBarcodeSymbol symbol;
    symbol.length = vector.width;
    float barsBottom = 0;
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next)
        barsBottom = std::max(barsBottom, rect->y + rect->height);
    if (barsBottom <= 0)
        return symbol;
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next) {
        if (rect->colour != White)
            symbol.bars.emplace_back(rect->x, rect->y / barsBottom, rect->width,
                                     rect->height / barsBottom);
    }
    for (const zint_vector_string *string = vector.strings; string; string = string->next) {
        symbol.texts.push_back(
            {QString::fromUtf8(reinterpret_cast<const char *>(string->text), string->length),
             string->x, AnchorOf(string->halign)});
    }
    return symbol;
}

TBarcodeSymbol EncodeWithZint(TBarcodeType type, const QString &text, bool checksum, bool withText)
{
    const ZintInput input = AdaptInput(type, text, checksum);
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(),
                                                                       &ZBarcode_Delete);
    if (!symbol)
        throw std::bad_alloc();
    symbol->symbology = input.symbology;
    symbol->option_2 = input.option2;
    symbol->input_mode = input.inputMode;
    symbol->show_hrt = withText ? 1 : 0;
    symbol->height = 50;
    // One vector unit per module.
    symbol->scale = 0.5f;
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(input.data.constData()),
        int(input.data.size()), 0);
    if (result >= ZINT_ERROR || !symbol->vector)
        RefusedCode(type, text)(ZintRefusal(type, result));
    return SymbolOf(*symbol->vector);
}

// The codes this thread encoded last. A label build measures its design's sample and then
// encodes its item's code; a label printed many times, or built again as the scale's weight
// changes, asks for the same codes over and over.
class RecentSymbols {
public:
    const TBarcodeSymbol *find(TBarcodeType type, const QString &text, bool checksum,
                               bool withText) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.type == type && entry.checksum == checksum && entry.withText == withText &&
                entry.text == text)
                return &entry.symbol;
        }
        return nullptr;
    }

    void keep(TBarcodeType type, const QString &text, bool checksum, bool withText,
              const TBarcodeSymbol &symbol)
    {
        if (m_entries.size() == Capacity)
            m_entries.pop_back();
        m_entries.insert(m_entries.begin(), Entry{type, text, checksum, withText, symbol});
    }

private:
    struct Entry {
        TBarcodeType type;
        QString text;
        bool checksum;
        bool withText;
        TBarcodeSymbol symbol;
    };
    static constexpr size_t Capacity = 4;

    std::vector<Entry> m_entries;  // the newest first
};

}  // namespace

TBarcodeSymbol EncodeBarcode(TBarcodeType type, const QString &text, bool checksum, bool withText)
{
    thread_local RecentSymbols recent;
    if (const TBarcodeSymbol *symbol = recent.find(type, text, checksum, withText))
        return *symbol;
    TBarcodeSymbol symbol = EncodeWithZint(type, text, checksum, withText);
    recent.keep(type, text, checksum, withText, symbol);
    return symbol;
}

}  // namespace qv

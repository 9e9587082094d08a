#include "framework/core/OemText.h"

#include <QMutex>
#include <QMutexLocker>

#include <iconv.h>

#include <algorithm>
#include <optional>

namespace qv {

namespace {

constexpr const char *DefaultOemCodePage = "CP850";

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *Utf16Native = "UTF-16LE";
#else
constexpr const char *Utf16Native = "UTF-16BE";
#endif

QMutex codePageMutex;
QByteArray codePage = DefaultOemCodePage;

// Spellings of the program's own for what a receipt must not lose, whatever the system's locale
// makes of it.
struct OwnSpelling {
    char16_t character;
    const char *spelling;
};
constexpr OwnSpelling OwnSpellings[] = {{u'\u20AC', "EUR"}};

class Converter {
public:
    Converter() = default;
    ~Converter() { close(); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool open(const QByteArray &target)
    {
        close();
        // iconv takes an empty name for the locale's own character set, which is no OEM page.
        if (target.isEmpty())
            return false;
        m_cd = iconv_open(target.constData(), Utf16Native);
        return m_cd != NotOpen;
    }

    // The bytes of one character (one UTF-16 unit, or a pair); empty when there are none.
    QByteArray convert(QStringView character)
    {
        if (m_cd == NotOpen)
            return {};
        char out[16];
        char *in = const_cast<char *>(reinterpret_cast<const char *>(character.utf16()));
        size_t inLeft = size_t(character.size()) * sizeof(char16_t);
        char *outPtr = out;
        size_t outLeft = sizeof out;
        const size_t result = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (result == size_t(-1) || inLeft != 0)
            return {};
        return QByteArray(out, outPtr - out);
    }

private:
    static inline const iconv_t NotOpen = iconv_t(-1);

    void close()
    {
        if (m_cd != NotOpen)
            iconv_close(m_cd);
        m_cd = NotOpen;
    }

    iconv_t m_cd = NotOpen;
};

bool IsAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c > 0; });
}

// The configured page, or the default one when the system does not know it; ASCII is built into
// the C library, so it still works where the code page modules are missing.
class OemPage {
public:
    OemPage()
    {
        for (const QByteArray &page :
             {OemCodePage(), QByteArray(DefaultOemCodePage), QByteArray("ASCII")}) {
            if (m_page.open(page)) {
                m_transliteration.open(page + "//TRANSLIT");
                return;
            }
        }
    }

    // The byte of a character the page has; none for what takes another number of bytes.
    std::optional<char> byteOf(QStringView character)
    {
        const QByteArray bytes = m_page.convert(character);
        return bytes.size() == 1 ? std::optional(bytes[0]) : std::nullopt;
    }

    // The character itself when the page has it; else our own spelling, the system's
    // transliteration into plain ASCII, or the letter without its accents, whichever comes first
    // with characters the page has.
    QString spelling(QStringView character)
    {
        if (byteOf(character))
            return character.toString();
        for (const OwnSpelling &own : OwnSpellings) {
            if (character == QStringView(&own.character, 1))
                return QString::fromLatin1(own.spelling);
        }
        const QByteArray transliterated = m_transliteration.convert(character);
        if (!transliterated.isEmpty() && transliterated != "?" && IsAscii(transliterated))
            return QString::fromLatin1(transliterated);
        QString letters;
        if (character.size() == 1) {
            for (QChar part : QChar(character.front()).decomposition()) {
                if (part.isMark())
                    continue;
                if (!byteOf(QStringView(&part, 1)))
                    return QStringLiteral("?");
                letters += part;
            }
        }
        return letters.isEmpty() ? QStringLiteral("?") : letters;
    }

private:
    Converter m_page;
    Converter m_transliteration;
};

// Calls `use` with each character of the text: a UTF-16 unit, or a whole surrogate pair.
template <typename Use>
void ForEachCharacter(const QString &text, Use use)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        use(QStringView(text).mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
}

}  // namespace

void SetOemCodePage(const QByteArray &name)
{
    QMutexLocker lock(&codePageMutex);
    codePage = name;
}

QByteArray OemCodePage()
{
    QMutexLocker lock(&codePageMutex);
    return codePage;
}

QString OemSpelling(const QString &text)
{
    OemPage page;
    QString spelled;
    spelled.reserve(text.size());
    ForEachCharacter(text, [&](QStringView character) { spelled += page.spelling(character); });
    return spelled;
}

QByteArray StrToOem(const QString &text)
{
    OemPage page;
    QByteArray bytes;
    bytes.reserve(text.size());
    ForEachCharacter(text, [&](QStringView character) {
        for (QChar spelled : page.spelling(character))
            bytes += page.byteOf(QStringView(&spelled, 1)).value_or('?');
    });
    return bytes;
}

}  // namespace qv

#include "framework/core/OemText.h"

#include <QMutex>
#include <QMutexLocker>

#include <iconv.h>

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

    // The single byte for one UTF-16 unit, or "?" when there is none.
    char convert(char16_t unit)
    {
        char out = '?';
        char *in = reinterpret_cast<char *>(&unit);
        size_t inLeft = sizeof unit;
        char *outPtr = &out;
        size_t outLeft = 1;
        if (iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || outLeft != 0) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            return '?';
        }
        return out;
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

QByteArray StrToOem(const QString &text)
{
    QByteArray bytes(text.size(), '?');
    // ASCII is built into the C library, so it still works where the code page modules are missing.
    Converter converter;
    if (!converter.open(OemCodePage()) && !converter.open(DefaultOemCodePage) &&
        !converter.open("ASCII"))
        return bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Half of a pair is no character of its own; no OEM page has the pair's character.
        if (!c.isSurrogate())
            bytes[i] = converter.convert(c.unicode());
    }
    return bytes;
}

}  // namespace qv

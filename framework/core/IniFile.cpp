#include "framework/core/IniFile.h"

#include "framework/core/AtomicFile.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/NumberFormat.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace qv {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Files come from Windows installations too: UTF-16 with a byte-order mark, or an 8-bit code page
// when the bytes are not valid UTF-8.
QString decodeFileText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        return utf16(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The profile routines hand back a value without one pair of enclosing quotes.
QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A line break inside a value would start a new line of the file and could plant keys in it.
QString singleLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

}  // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        load(file);
}

void IniFile::load(QIODevice &device)
{
    m_lines.clear();
    const QString text = decodeFileText(device.readAll());
    const QStringList rawLines = text.split(u'\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QString raw = rawLines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break;  // the final line break does not start a line
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            m_lines.push_back({Line::Section, trimmed.mid(1, trimmed.indexOf(u']') - 1), {}, raw});
        } else if (const qsizetype eq = raw.indexOf(u'=');
                   eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            m_lines.push_back({Line::Entry, raw.left(eq), raw.mid(eq + 1), raw});
        } else {
            m_lines.push_back({Line::Other, {}, {}, raw});
        }
    }
}

QByteArray IniFile::contents() const
{
    QString text;
    for (const Line &line : m_lines) {
        text += line.raw;
        text += u'\n';
    }
    return text.toUtf8();
}

void IniFile::save(QIODevice &device) const
{
    device.write(contents());
}

bool IniFile::save(QString &errorMessage) const
{
    return WriteFileAtomically(m_path, contents(), errorMessage);
}

int IniFile::findSection(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::findKey(int sectionIndex, const QString &key) const
{
    for (size_t i = sectionIndex + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i) {
        if (m_lines[i].kind == Line::Entry && sameName(m_lines[i].name, key))
            return static_cast<int>(i);
    }
    return -1;
}

const QString *IniFile::findValue(const QString &section, const QString &key) const
{
    const int sectionIndex = findSection(section);
    if (sectionIndex < 0)
        return nullptr;
    const int keyIndex = findKey(sectionIndex, key);
    return keyIndex < 0 ? nullptr : &m_lines[keyIndex].value;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findValue(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind == Line::Section)
            names << line.name.trimmed();
    }
    return names;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &fallback) const
{
    const QString *value = findValue(section, key);
    return value ? unquoted(value->trimmed()) : fallback;
}

bool IniFile::parseInteger(const QString &text, int &value)
{
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty() || digits.front() == u'+' || digits.front() == u'-')
        return false;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        if (magnitude > std::numeric_limits<quint32>::max())
            return false;
        const auto wrapped = static_cast<qint32>(static_cast<quint32>(magnitude));
        value = negative ? static_cast<int>(-static_cast<qint64>(wrapped)) : wrapped;
        return true;
    }
    const qint64 signedValue =
        negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
    if (magnitude > static_cast<qulonglong>(std::numeric_limits<qint64>::max()) ||
        signedValue < std::numeric_limits<int>::min() ||
        signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    int value = 0;
    return parseInteger(readString(section, key, QString()), value) ? value : fallback;
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double fallback) const
{
    double value = 0;
    return TryStrToFloat(readString(section, key, QString()), value, EnglishFormatSettings)
               ? value
               : fallback;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString text = singleLine(value);
    int sectionIndex = findSection(section);
    if (sectionIndex < 0) {
        m_lines.push_back({Line::Section, section, {}, u'[' + section + u']'});
        sectionIndex = static_cast<int>(m_lines.size()) - 1;
    }
    if (const int keyIndex = findKey(sectionIndex, key); keyIndex >= 0) {
        Line &line = m_lines[keyIndex];
        line.value = text;
        line.raw = line.name + u'=' + text;
        return;
    }
    // New keys go after the section's last entry, ahead of the blank lines that separate it from
    // the next section.
    size_t insertAt = sectionIndex + 1;
    for (size_t i = insertAt; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i) {
        if (m_lines[i].kind == Line::Entry)
            insertAt = i + 1;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   Line{Line::Entry, key, text, key + u'=' + text});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, FloatToStr(value, EnglishFormatSettings));
}

}  // namespace qv

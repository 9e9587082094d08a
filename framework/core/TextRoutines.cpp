#include "framework/core/TextRoutines.h"

namespace qv {

QString PadLeft(const QString &text, int length, QChar pad)
{
    if (length <= 0)
        return {};
    if (text.size() >= length)
        return text.first(length);
    return QString(length - text.size(), pad) + text;
}

QString PadRight(const QString &text, int length, QChar pad)
{
    if (length <= 0)
        return {};
    if (text.size() >= length)
        return text.first(length);
    return text + QString(length - text.size(), pad);
}

QString CenterTextWith(const QString &text, QChar pad, int width)
{
    const int length = int(text.size());
    if (length >= width)
        return text;
    return PadLeft(text, length + (width - length) / 2, pad);
}

QString CenterText(const QString &text, int width)
{
    return CenterTextWith(text, QLatin1Char(' '), width);
}

int LastSpacePos(const QString &text, int position)
{
    if (position >= text.size())
        return position;
    for (int i = position; i >= 1; --i) {
        if (text.at(i - 1) == QLatin1Char(' '))
            return i;
    }
    return 0;
}

// The name is kept from the days of "\" separators; every path of the program now uses "/".
QString AddBackslash(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

QString ShiftPasswordText(const QString &text, bool forward)
{
    const char16_t shift = forward ? 128 : char16_t(65536 - 128);
    QString shifted(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        shifted[i] = QChar(char16_t(text.at(i).unicode() + shift));
    return shifted;
}

QString BinaryText(int value)
{
    if (value <= 0)
        return {};
    return QString::number(value, 2);
}

bool TagHasFlag(int tag, int n)
{
    if (tag >= 0 || n < 1 || n > 8)
        return false;
    const qint64 flags = -qint64(tag);
    return (flags >> (n - 1)) & 1;
}

QString OposResultText(int code)
{
    switch (code) {
        case 0:
            return {};
        case 101:
            return QStringLiteral("The device is closed.");
        case 102:
            return QStringLiteral("The device is already claimed.");
        case 103:
            return QStringLiteral("The device has not been claimed for use.");
        case 104:
            return QStringLiteral("The control cannot communicate with the service object.");
        case 105:
            return QStringLiteral("The device must always be enabled to access it.");
        case 108:
            return QStringLiteral(
                "The physical device is not connected or not communicating with the terminal.");
        case 111:
            return QStringLiteral("MSR Data Errors and others.");
        default:
            return QStringLiteral("Unknown.");
    }
}

}  // namespace qv

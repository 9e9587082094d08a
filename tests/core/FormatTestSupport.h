#pragma once

#include <gtest/gtest.h>

#include "framework/core/ConvertError.h"
#include "framework/core/FormatSettings.h"

// Puts a format in place as the program-wide current format for one test, and the previous one
// back afterwards, so that tests do not depend on the machine's locale or on each other.
class CurrentFormatGuard {
public:
    explicit CurrentFormatGuard(const qv::TFormatSettings &settings) : m_saved(qv::CurrentFormat())
    {
        qv::CurrentFormat() = settings;
    }
    ~CurrentFormatGuard() { qv::CurrentFormat() = m_saved; }
    CurrentFormatGuard(const CurrentFormatGuard &) = delete;
    CurrentFormatGuard &operator=(const CurrentFormatGuard &) = delete;

private:
    qv::TFormatSettings m_saved;
};

// The English format with French number separators: decimal comma, blank thousands.
inline qv::TFormatSettings CommaDecimals()
{
    qv::TFormatSettings settings = qv::TFormatSettings::English();
    settings.DecimalSeparator = QLatin1Char(',');
    settings.ThousandSeparator = QLatin1Char(' ');
    return settings;
}

// The message of the conversion error that `action` throws; a test failure when it throws none.
template <typename Action>
QString ConvertErrorMessage(Action action)
{
    try {
        action();
    } catch (const qv::EConvertError &error) {
        return error.message();
    }
    ADD_FAILURE() << "no EConvertError";
    return QString();
}

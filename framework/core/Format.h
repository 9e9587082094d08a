#pragma once

#include <QString>
#include <concepts>
#include <cstdint>
#include <vector>

#include "framework/core/Currency.h"
#include "framework/core/FormatSettings.h"

namespace qv {

// One argument of Format; its kind decides which directives accept it.
class FormatArg {
public:
    enum class Kind { Int, Int64, Double, Currency, String, Pointer };

    FormatArg(int value) : m_kind(Kind::Int), m_integer(value) {}
    // Unsigned values keep their value (they are printed as the 64-bit number they are).
    FormatArg(unsigned value) : m_kind(Kind::Int64), m_integer(value) {}
    // int64_t and qint64 are distinct types on this platform; both are 64-bit arguments.
    template <std::signed_integral T>
    requires(sizeof(T) == sizeof(int64_t)) FormatArg(T value)
        : m_kind(Kind::Int64), m_integer(value)
    {
    }
    FormatArg(double value) : m_kind(Kind::Double), m_real(value) {}
    FormatArg(const QString &value) : m_kind(Kind::String), m_text(value) {}
    FormatArg(const char *value) : m_kind(Kind::String), m_text(QString::fromUtf8(value)) {}
    FormatArg(Currency value) : m_kind(Kind::Currency), m_integer(value.raw()) {}
    FormatArg(const void *value) : m_kind(Kind::Pointer), m_pointer(value) {}

    Kind kind() const { return m_kind; }
    int64_t integer() const { return m_integer; }
    double real() const { return m_real; }
    Currency currency() const { return Currency::fromRaw(m_integer); }
    const QString &text() const { return m_text; }
    const void *pointer() const { return m_pointer; }

private:
    Kind m_kind;
    int64_t m_integer = 0;
    double m_real = 0;
    QString m_text;
    const void *m_pointer = nullptr;
};

using FormatArgs = std::vector<FormatArg>;

// The format with each directive "%" [index ":"] ["-"] [width] ["." precision] type replaced by
// its argument, and "%%" by "%". Types (either case): d decimal, u unsigned, x hexadecimal (the
// precision is the minimum number of digits), e scientific (precision = significant digits,
// default 15), f fixed, n fixed with thousand separators, m money (precision = decimals, default 2
// or the format's currency decimals), g shortest (default 15 significant digits), s text
// (precision = most characters), p pointer. "*" takes a width or precision from the arguments.
// The text is padded to the width with blanks in front, or behind with "-". Arguments are taken in
// order; an index moves to that argument. Throws EConvertError for a directive that is not
// complete, does not fit its argument or has none.
QString Format(const QString &format, const FormatArgs &args,
               const TFormatSettings &settings = CurrentFormat());

}  // namespace qv

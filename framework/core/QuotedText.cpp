#include "framework/core/QuotedText.h"

namespace qv {

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

QuotedLiteral ReadQuoted(QStringView pattern, qsizetype open)
{
    const qsizetype close = pattern.indexOf(pattern[open], open + 1);
    if (close < 0)
        return {pattern.mid(open + 1), pattern.size()};
    return {pattern.mid(open + 1, close - open - 1), close + 1};
}

}  // namespace qv

#pragma once

#include <QStringView>

namespace qv {

// Number masks and date-time patterns quote literal text with "..." or '...'; a quote that is
// never closed runs to the end of the text.
bool IsQuote(QChar c);

struct QuotedLiteral {
    QStringView text;
    // Where the pattern goes on after the closing quote.
    qsizetype end;
};

// The quoted literal whose opening quote stands at `open`.
QuotedLiteral ReadQuoted(QStringView pattern, qsizetype open);

}  // namespace qv

#pragma once

#include <QString>

#include <optional>

namespace qv {

// How long a translation request may take before the user is told the service did not answer.
inline constexpr int TranslationTimeoutMs = 5000;

// The body of a GET of `address` decoded as UTF-8, waited for at most `timeoutMs` while the
// window repaints; nothing on a network failure, an HTTP status other than 2xx or a time-out.
std::optional<QString> HttpGetString(const QString &address, int timeoutMs);

// The address that asks the service on `host` ("host" or "host:port") to translate `text` from
// one language code to another. HTTPS, or plain HTTP for a loopback host; every value is
// percent-encoded, so no character of the text can end it or add a parameter.
QString TranslationRequestAddress(const QString &host, const QString &text, const QString &from,
                                  const QString &to);

// The translation, or the text telling the user why there is none.
struct TTranslation {
    std::optional<QString> text;
    QString failure;
};

// Asks the service named by "Translation Server" for the translation of `text`; the answer is an
// XML document whose text content is the translation.
TTranslation TranslateText(const QString &text, const QString &from, const QString &to,
                           int timeoutMs = TranslationTimeoutMs);

// Translates the selected text of the focused editor and puts the translation in its place; a
// failure is shown and leaves the editor as it was. Nothing happens without a selected text.
void TranslateFocusedSelection(const QString &from, const QString &to);

}  // namespace qv

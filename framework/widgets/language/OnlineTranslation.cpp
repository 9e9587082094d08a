/*
 * Fetches a translation of a text from an HTTP service and puts it into the focused editor.
 * TranslateFocusedSelection reads the selection and calls TranslateText, which builds the request
 * with TranslationRequestAddress from the "Translation Server" setting, fetches it through
 * HttpGetString within a time and size limit, and joins the character data of the XML answer into
 * the translation. Each failing stage returns a reason for the user instead of a text, so the
 * caller shows a single error box.
 */
#include "framework/widgets/language/OnlineTranslation.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/update/UpdateHttp.h"
#include "framework/widgets/base/WindowRoutines.h"

#include <QApplication>
#include <QHostAddress>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamReader>

namespace qv {

namespace {

// The service's answer to one text is small; anything larger is not an answer of it.
constexpr qint64 MaxTranslationAnswerSize = 1024 * 1024;

// Sent unchanged as the appId parameter of every request.
const QLatin1String TranslationAppId("9B2E60D1F5A38C7E04D2B9F61A3E5C08D7B4F2A9");

bool isLoopbackHost(const QString &host)
{
    const QString name = QUrl(QStringLiteral("//") + host).host();
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(name).isLoopback();
}

QString encoded(const QString &value)
{
    // Every character outside the unreserved set is encoded, so "&" in the text becomes "%26" and
    // "=" becomes "%3D".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The whole text content of the XML answer, or nothing when it is not well-formed.
std::optional<QString> xmlTextContent(const QString &answer, QString &error)
{
    QXmlStreamReader reader(answer);
    QString text;
    while (!reader.atEnd()) {
        // Element names and attributes are dropped and all character data concatenated, so
        // "<string>Bonjour</string>" yields "Bonjour".
        if (reader.readNext() == QXmlStreamReader::Characters)
            text += reader.text();
    }
    if (reader.hasError()) {
        // The reader's error code, as a number, becomes part of the message shown to the user.
        error = QString::number(int(reader.error()));
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<QString> HttpGetString(const QString &address, int timeoutMs)
{
    const std::optional<QByteArray> body =
        FetchWithin(address, timeoutMs, MaxTranslationAnswerSize);
    if (!body)
        return std::nullopt;
    return QString::fromUtf8(*body);
}

QString TranslationRequestAddress(const QString &host, const QString &text, const QString &from,
                                  const QString &to)
{
    const QString scheme =
        isLoopbackHost(host) ? QStringLiteral("http://") : QStringLiteral("https://");
    return scheme + host + QStringLiteral("/v2/Http.svc/Translate?appId=") + TranslationAppId +
           QStringLiteral("&text=") + encoded(text) + QStringLiteral("&from=") + encoded(from) +
           QStringLiteral("&to=") + encoded(to);
}

TTranslation TranslateText(const QString &text, const QString &from, const QString &to,
                           int timeoutMs)
{
    // Spaces around the setting are dropped so that a blank setting counts as no server.
    const QString host = AppSystemSettings.TranslationServer.trimmed();
    if (host.isEmpty())
        return {std::nullopt, _("The online translation is not available: no translation "
                                "server is set.")};
    const std::optional<QString> answer =
        HttpGetString(TranslationRequestAddress(host, text, from, to), timeoutMs);
    if (!answer)
        return {std::nullopt, _("The translation server did not answer.")};
    QString error;
    std::optional<QString> translation = xmlTextContent(*answer, error);
    if (!translation)
        return {std::nullopt, _("Error in Xml Data %1").arg(error)};
    return {std::move(translation), QString()};
}

void TranslateFocusedSelection(const QString &from, const QString &to)
{
    const QPointer<QWidget> editor = QApplication::focusWidget();
    // A rich editor's selection separates its paragraphs by U+2029.
    QString selected = GetFocusedSelectedText();
    // The service receives plain newlines rather than the separator the rich editor used.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    // The selection is read whether or not a widget has focus; without one, or with an empty
    // selection, nothing is asked.
    if (!editor || selected.isEmpty())
        return;
    const TTranslation translation = TranslateText(selected, from, to);
    if (!translation.text) {
        ShowErrorBox(_("Translation"), translation.failure, true);
        return;
    }
    // The editor may have gone while the service was asked.
    if (editor)
        ReplaceSelectedText(editor, *translation.text);
}

}  // namespace qv

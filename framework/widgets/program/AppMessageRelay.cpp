/*
 * Connects this copy of the program to the message relay of the application database and acts on
 * what arrives. StartMessageRelay makes one relay client owned by the application object, records
 * it in RelayClient and activates it with this copy's description. UpdateRelayDescription
 * deactivates it and activates it again so that a new description goes with it. Each received text
 * reaches HandleRelayText, which either acts on a control text or appends the text and its sender
 * to a file in the user folder and tells the main window.
 */
#include "framework/widgets/program/AppMessageRelay.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/AtomicFile.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/MachineInfo.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/MessageRelay.h"
#include "framework/net/NetworkInfo.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QCoreApplication>

namespace qv {

namespace {

// As the first character it marks a control text; the second character picks the action.
constexpr QChar ControlMark(1);
// Lines in the stored file end with carriage return and line feed.
const QString LineEnd = QStringLiteral("\r\n");

// Who sent the text, as the sender described itself; empty when the sender is no longer
// connected.
QString ReceivedFromLine(TMessageRelay &relay, qint64 senderId)
{
    // Only clients connected now are searched, so the line names the user and computer as they
    // registered, with the time the text is stored.
    for (const TRelayClient &client : relay.connectedClients()) {
        if (client.id != senderId)
            continue;
        return Format(_("Received from %s: (%s) at %s"),
                      {RelayDescriptionField(client.description, TRelayField::User),
                       RelayDescriptionField(client.description, TRelayField::Computer),
                       FormatDateTime(QStringLiteral("ddddd tt"), Now())});
    }
    return {};
}

// The file only grows: the new entry goes at its end, and what it held stays as it was.
void StoreRelayText(TMessageRelay &relay, qint64 senderId, const QString &text)
{
    // For the text "Hi" the entry is "Hi", CRLF, the sender line, CRLF, CRLF; with the sender gone
    // the sender line is empty, leaving three line ends in a row.
    const QString entry = text + LineEnd + ReceivedFromLine(relay, senderId) + LineEnd + LineEnd;
    QString error;
    // The entry is written in the local 8-bit encoding; a failed write is only reported, and
    // HandleRelayText still tells the main window afterwards.
    if (!AppendToFile(UserDataDir + QStringLiteral("MlMsg.Txt"), entry.toLocal8Bit(), error))
        ShowErrorBox(_("A message received could not be stored."), error, false);
}

void ActivateRelay()
{
    RelayClient->setDescription(BuildRelayDescription());
    // The activation error is dropped, so the program runs on without a relay.
    QString ignored;
    RelayClient->activate(DataNexus->dbApp, ignored);
}

}  // namespace

QString BuildRelayDescription()
{
    return RelayDescription(AppSystemSettings.AliasName, AppSystemSettings.Username,
                            GetComputerNameText(), GetHostAddress(), AppDisplayName);
}

void StartMessageRelay()
{
    if (AppSystemSettings.SingleUser || RelayClient || !DataNexus)
        return;
    // The application object owns it, so it lives as long as the program.
    auto *relay = new TMessageRelay(QCoreApplication::instance());
    // With the relay as context, the connection ends when the relay is destroyed and the handler
    // runs in the relay's thread.
    QObject::connect(
        relay, &TMessageRelay::messageReceived, relay,
        [relay](qint64 senderId, const QString &text) { HandleRelayText(*relay, senderId, text); });
    // Set before activating, so a second call stops at the guard even when activation failed.
    RelayClient = relay;
    ActivateRelay();
}

void UpdateRelayDescription()
{
    if (AppSystemSettings.SingleUser || !RelayClient || !DataNexus)
        return;
    // ActivateRelay sets the description before activating, so the client is taken down first and
    // activated again with the new one.
    RelayClient->deactivate();
    ActivateRelay();
}

void HandleRelayText(TMessageRelay &relay, qint64 senderId, const QString &text)
{
    if (!text.isEmpty() && text.at(0) == ControlMark) {
        // A lone mark gives a null action, which matches neither case and does nothing.
        const QChar action = text.size() > 1 ? text.at(1) : QChar();
        if (action == u'8') {
            if (TsBaseForm *mainForm = MainForm())
                PostAppMessage(mainForm, WM_SCANNERREOPEN);
        } else if (action == u'9') {
            BroadcastDataRefresh();
        }
        return;
    }
    // An empty text is not stored, yet the main window is still told below.
    if (!text.isEmpty())
        StoreRelayText(relay, senderId, text);
    if (TsBaseForm *mainForm = MainForm())
        PostAppMessage(mainForm, WM_RELAYTEXT);
}

}  // namespace qv

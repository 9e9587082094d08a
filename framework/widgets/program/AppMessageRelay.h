#pragma once

#include <QString>

namespace qv {

class TMessageRelay;

// The program's message relay: in multi-user mode each copy of the program registers with the
// relay of the database server, describes itself and receives short texts and two control texts
// from others.

// This copy's description: the "Alias Name" setting, the "Username" setting, the computer's name,
// its network address and the program's display name.
QString BuildRelayDescription();

// Starts the relay client on the application database, right after it connected. Nothing in
// single-user mode or when the client already runs. A relay that cannot start is left out: the
// program runs on without it.
void StartMessageRelay();
// Describes this copy again, after a login (the user may have changed). Nothing in single-user
// mode or before StartMessageRelay.
void UpdateRelayDescription();

// What the program does with a text that came through the relay from the client senderId. A text
// whose first character has code 1 is a control text: "8" next reopens the barcode scanner, "9"
// refreshes the data of every window, anything else does nothing. Any other text is added at the
// end of "MlMsg.Txt" in the user folder, followed by who sent it and when and an empty line, and
// the main window is told with WM_RELAYTEXT.
void HandleRelayText(TMessageRelay &relay, qint64 senderId, const QString &text);

}  // namespace qv

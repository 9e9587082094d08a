#pragma once

#include <QString>

namespace qv {

// The mail server's password, kept in the user's keyring (the desktop's secret service) and never
// in a file of ours. Called from the mail's worker thread: a keyring may take its time.
class TMailPasswordStore {
public:
    virtual ~TMailPasswordStore() = default;
    // Empty when the keyring holds none for the server and user, or when no keyring answers.
    virtual QString lookup(const QString &server, const QString &user) = 0;
    // Kept when a keyring answers; without one the password is asked for again next time.
    virtual void store(const QString &server, const QString &user, const QString &password) = 0;
    virtual void forget(const QString &server, const QString &user) = 0;
};

// The keyring, unless a test put another store in its place (null puts the keyring back).
TMailPasswordStore &MailPasswordStore();
void SetMailPasswordStore(TMailPasswordStore *store);

}  // namespace qv

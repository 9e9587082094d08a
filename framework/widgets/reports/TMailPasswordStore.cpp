// GLib names a member "signals", which Qt's headers make a keyword: GLib comes first.
#include <libsecret/secret.h>

#include "framework/widgets/reports/TMailPasswordStore.h"

#include <atomic>

namespace qv {

namespace {

// One static schema serves the lookup, store and forget calls. Entries are keyed by the "server"
// and "user" string attributes, and the entry with a null name ends the attribute list.
const SecretSchema *MailSchema()
{
    static const SecretSchema schema = {"org.quorvel.MailServer",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// A keyring that is not there is the same as an empty one: the password is asked for.
class TKeyringPasswordStore : public TMailPasswordStore {
public:
    QString lookup(const QString &server, const QString &user) override
    {
        GError *error = nullptr;
        // The variadic attribute pairs end with nullptr; the temporary UTF-8 arrays live until the
        // call returns.
        gchar *found = secret_password_lookup_sync(MailSchema(), nullptr, &error, "server",
                                                   server.toUtf8().constData(), "user",
                                                   user.toUtf8().constData(), nullptr);
        // The error is freed and discarded: only whether a password came back decides the result.
        if (error)
            g_error_free(error);
        if (!found)
            return QString();
        const QString password = QString::fromUtf8(found);
        // The libsecret string is released with libsecret's own function once it has been copied
        // into the QString.
        secret_password_free(found);
        return password;
    }

    void store(const QString &server, const QString &user, const QString &password) override
    {
        GError *error = nullptr;
        // The label is the text keyring tools display for the entry, built from the user and the
        // server.
        const QByteArray label = QStringLiteral("Quorvel mail: %1@%2").arg(user, server).toUtf8();
        // The password goes into the default collection under the same two attributes that lookup
        // and forget match on.
        secret_password_store_sync(MailSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                   password.toUtf8().constData(), nullptr, &error, "server",
                                   server.toUtf8().constData(), "user", user.toUtf8().constData(),
                                   nullptr);
        // A failed store is dropped silently, and a later lookup then returns an empty string.
        if (error)
            g_error_free(error);
    }

    void forget(const QString &server, const QString &user) override
    {
        GError *error = nullptr;
        // Removes the entries matching both the server and the user.
        secret_password_clear_sync(MailSchema(), nullptr, &error, "server",
                                   server.toUtf8().constData(), "user", user.toUtf8().constData(),
                                   nullptr);
        if (error)
            g_error_free(error);
    }
};

// Atomic, so that a replacement set on one thread is seen by calls on another; null means the
// keyring.
std::atomic<TMailPasswordStore *> ReplacedStore{nullptr};

}  // namespace

TMailPasswordStore &MailPasswordStore()
{
    // The keyring store is built on the first call and lives until exit. A replacement set through
    // SetMailPasswordStore takes its place for each call while it is set.
    static TKeyringPasswordStore keyring;
    TMailPasswordStore *replaced = ReplacedStore.load();
    return replaced ? *replaced : keyring;
}

void SetMailPasswordStore(TMailPasswordStore *store)
{
    // Only the pointer is kept: the caller keeps ownership and must keep the store alive until it
    // passes nullptr to return to the keyring.
    ReplacedStore.store(store);
}

}  // namespace qv

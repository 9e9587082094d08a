#pragma once

// An Ed25519 key pair standing in for the update signer, and the control files it signs.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace qv::test {

class TestSigner {
public:
    // A throw-away key pair.
    TestSigner() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free)
    {
        if (!m_key)
            throw std::runtime_error("no Ed25519 key");
    }

    // The private key of a PEM file, such as the fixed test key of the debug build.
    explicit TestSigner(const QString &pemFile) : m_key(readKey(pemFile), EVP_PKEY_free)
    {
        if (!m_key)
            throw std::runtime_error("no Ed25519 key in " + pemFile.toStdString());
    }

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()),
                                    &size);
        return raw;
    }

    QByteArray sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get()) != 1 ||
            EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                           reinterpret_cast<const unsigned char *>(message.constData()),
                           size_t(message.size())) != 1)
            throw std::runtime_error("signing failed");
        return signature;
    }

    // `body` followed by its signature line.
    QByteArray signedControl(const QByteArray &body) const
    {
        return body + "Ed25519=" + sign(body).toBase64() + "\n";
    }

private:
    static EVP_PKEY *readKey(const QString &pemFile)
    {
        QFile file(pemFile);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray pem = file.readAll();
        std::unique_ptr<BIO, int (*)(BIO *)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                 BIO_free);
        EVP_PKEY *key =
            bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
        if (key && !EVP_PKEY_is_a(key, "ED25519")) {
            EVP_PKEY_free(key);
            return nullptr;
        }
        return key;
    }

    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY *)> m_key;
};

// A control file's body offering `version`, which installs `fileBytes`, served at `address`
// beside the control file, as `installedName` in the program's folder and needs a restart;
// `flags` are further entry lines.
inline QByteArray UpdateOffer(const QByteArray &version, const QString &installedName,
                              const QByteArray &address, const QByteArray &fileBytes,
                              const QByteArray &flags = {})
{
    return "Zubrintek\nVersion=" + version + "\nRestart=1\n" + flags +
           "File=" + installedName.toUtf8() + "\t" + address + "\t" +
           QByteArray::number(fileBytes.size()) + "\t" +
           QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex() + "\n";
}

}  // namespace qv::test

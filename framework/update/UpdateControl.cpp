/*
 * Checks an update control file and turns it into an UpdateControl. The size limit, the opening
 * line and the Ed25519 signature on the last line are checked first, and only the signed body
 * before that line is parsed. Parsing is strict: a repeated key, a bad value, a line without a key
 * or a file name that could leave the program's folder refuses the whole file, while unknown keys
 * are skipped.
 */
#include "framework/update/UpdateControl.h"

#include "UpdateKeyBuild.h"

#include <QStringList>
#include <QUrl>

#include <openssl/evp.h>

#include <memory>

namespace qv {

namespace {

constexpr QByteArrayView SignatureKey = "Ed25519=";

// These deleters free the OpenSSL key and context on every return path of VerifyEd25519.
struct PKeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

bool isFullAddress(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A name that stays inside the program's folder: relative, no empty, "." or ".." part.
bool isSafeRelativeName(const QString &name)
{
    // Backslashes and NUL are refused outright, and a leading slash would make the name absolute.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(u'/');
    // Splitting on slashes exposes each part, so "a//b", "./a" and "lib/../x" are refused while
    // "lib/x.so" is accepted.
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool isVersionText(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        if (part.isEmpty() || part.size() > 5 || part.toInt(&ok) < 0 || !ok)
            return false;
    }
    return true;
}

std::optional<bool> flagValue(const QString &value)
{
    // Only the exact texts 1 and 0 count; anything else, such as "true", makes parseBody refuse
    // the file.
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<UpdateFile> fileEntry(const QString &value)
{
    const QStringList fields = value.split(u'\t');
    if (fields.size() != 4)
        return std::nullopt;
    UpdateFile file;
    file.name = fields[0];
    file.address = fields[1];
    bool ok = false;
    file.size = fields[2].toLongLong(&ok);
    const QByteArray hex = fields[3].toLatin1();
    file.sha256 = QByteArray::fromHex(hex);
    // Decoding and re-encoding must give back the same lowercase text. A digest of the wrong
    // length, or with any character fromHex would skip, is therefore refused; uppercase hex
    // passes.
    const bool hexOk =
        hex.size() == 64 && file.sha256.size() == 32 && file.sha256.toHex() == hex.toLower();
    if (!ok || file.size < 0 || !hexOk || !isSafeRelativeName(file.name) || file.address.isEmpty())
        return std::nullopt;
    return file;
}

// The signed body without its signature line; empty `signature` when there is none.
void splitSignature(const QByteArray &text, QByteArray &body, QByteArray &signature)
{
    QByteArray trimmed = text;
    while (trimmed.endsWith('\n') || trimmed.endsWith('\r')) trimmed.chop(1);
    const qsizetype lineStart = trimmed.lastIndexOf('\n') + 1;
    const QByteArray last = trimmed.mid(lineStart);
    // A single-line file has no body, so nothing is set and ReadUpdateControl reports it as not
    // signed.
    if (lineStart == 0 || !last.startsWith(SignatureKey))
        return;
    // The body is taken from the untrimmed text and keeps the newline before the signature line.
    // Base64 that is not valid decodes to an empty signature, which fails the 64-byte check in
    // VerifyEd25519.
    body = text.left(lineStart);
    signature = QByteArray::fromBase64(last.mid(SignatureKey.size()),
                                       QByteArray::AbortOnBase64DecodingErrors);
}

std::optional<UpdateControl> parseBody(const QByteArray &body)
{
    QStringList lines = QString::fromUtf8(body).split(u'\n');
    UpdateControl control;
    bool haveVersion = false, haveUnconditional = false, haveRestart = false;
    // Index 0 is the opening line, already checked by ReadUpdateControl; a CR before each newline
    // is dropped, so files with CRLF line ends parse too.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("Version")) {
            if (haveVersion || !isVersionText(value))
                return std::nullopt;
            control.version = value;
            haveVersion = true;
        } else if (key == QLatin1String("Unconditional") || key == QLatin1String("Restart")) {
            // Both flags share one branch, and seen refers to the flag's own marker, so a second
            // Restart or a second Unconditional line refuses the file.
            bool &seen = key == QLatin1String("Restart") ? haveRestart : haveUnconditional;
            const std::optional<bool> flag = flagValue(value);
            if (seen || !flag)
                return std::nullopt;
            (key == QLatin1String("Restart") ? control.restart : control.unconditional) = *flag;
            seen = true;
        } else if (key == QLatin1String("File")) {
            const std::optional<UpdateFile> file = fileEntry(value);
            if (!file)
                return std::nullopt;
            // File names must be unique, compared with case.
            for (const UpdateFile &other : control.files) {
                if (other.name == file->name)
                    return std::nullopt;
            }
            control.files.append(*file);
        }
        // Other keys are left for later versions of the format; they are signed all the same.
    }
    // A version and at least one file are required; both flags stay false when absent.
    if (!haveVersion || control.files.isEmpty())
        return std::nullopt;
    return control;
}

}  // namespace

bool VerifyEd25519(const QByteArray &message, const QByteArray &signature,
                   const QByteArray &publicKey)
{
    // Keys of other than 32 bytes and signatures of other than 64 bytes are refused before OpenSSL
    // is called.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, PKeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
        size_t(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes the message itself, so no digest is named and the one-shot EVP_DigestVerify is
    // used; it returns 1 only for a valid signature.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}

UpdateControlResult ReadUpdateControl(const QByteArray &text, const QByteArray &publicKey)
{
    if (text.size() > MaxUpdateControlSize)
        return {std::nullopt, UpdateControlError::TooLarge};
    // Trimming lets the opening line end in CRLF or spaces; text without any newline is compared
    // whole.
    const QByteArray firstLine = text.left(text.indexOf('\n')).trimmed();
    if (firstLine != UpdateControlSignature)
        return {std::nullopt, UpdateControlError::NotAControlFile};
    QByteArray body, signature;
    splitSignature(text, body, signature);
    if (body.isEmpty())
        return {std::nullopt, UpdateControlError::NotSigned};
    // Verification comes before parsing, so parseBody only ever sees bytes the key has signed.
    if (!VerifyEd25519(body, signature, publicKey))
        return {std::nullopt, UpdateControlError::BadSignature};
    std::optional<UpdateControl> control = parseBody(body);
    if (!control)
        return {std::nullopt, UpdateControlError::Malformed};
    return {std::move(control), UpdateControlError::None};
}

QString UpdateControlErrorText(UpdateControlError error)
{
    switch (error) {
        case UpdateControlError::None:
            break;
        case UpdateControlError::Unreachable:
            return QStringLiteral("it could not be fetched");
        case UpdateControlError::TooLarge:
            return QStringLiteral("it is larger than %1 bytes").arg(MaxUpdateControlSize);
        case UpdateControlError::NotAControlFile:
            return QStringLiteral("it does not begin with \"%1\"").arg(UpdateControlSignature);
        case UpdateControlError::NotSigned:
            return QStringLiteral("it has no signature");
        case UpdateControlError::BadSignature:
            return QStringLiteral(
                "its signature does not verify against the update key the "
                "program trusts");
        case UpdateControlError::Malformed:
            return QStringLiteral("its signed entries break the rules of the format");
    }
    return {};
}

QByteArray BuiltInUpdatePublicKey()
{
    return QByteArray::fromBase64(QByteArray(build::UpdatePublicKey));
}

QString UpdateFileAddress(const QString &controlAddress, const UpdateFile &file)
{
    // A relative address is resolved as a URL against the control file's address: a control file
    // at .../u/ctl with file address pkg/a gives .../u/pkg/a.
    if (isFullAddress(file.address))
        return file.address;
    return QUrl(controlAddress).resolved(QUrl(file.address)).toString();
}

}  // namespace qv

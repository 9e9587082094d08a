#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The text every update control file opens with.
inline constexpr const char *UpdateControlSignature = "Zubrintek";
// A control file larger than this is refused unread.
inline constexpr qsizetype MaxUpdateControlSize = 64 * 1024;

// One file an update installs, relative to the program's folder.
struct UpdateFile {
    QString name;
    QString address;  // full http(s) address, or relative to the control file's address
    qint64 size = 0;
    QByteArray sha256;  // 32 raw bytes
};

struct UpdateControl {
    QString version;
    bool unconditional = false;
    bool restart = false;
    QList<UpdateFile> files;
};

enum class UpdateControlError {
    None,
    Unreachable,  // the control file could not be fetched
    TooLarge,
    NotAControlFile,  // the opening signature text is missing
    NotSigned,
    BadSignature,
    Malformed,
};

struct UpdateControlResult {
    std::optional<UpdateControl> control;
    UpdateControlError error = UpdateControlError::None;
};

// Reads a control file (format in docs/UPDATES.md), trusting it only when its Ed25519 signature
// verifies against `publicKey` (32 raw bytes). Nothing of an unverified file is returned.
UpdateControlResult ReadUpdateControl(const QByteArray &text, const QByteArray &publicKey);

// Why a control file was refused, in English for the log (the user is told in their language by
// the window layer); empty for None.
QString UpdateControlErrorText(UpdateControlError error);

// True when `signature` is a valid Ed25519 signature of `message` by `publicKey` (32 raw bytes).
bool VerifyEd25519(const QByteArray &message, const QByteArray &signature,
                   const QByteArray &publicKey);

// The public key built into the program (empty when the build trusts none).
QByteArray BuiltInUpdatePublicKey();

// The address a file of the control file is fetched from: its own when it is a full http(s)
// address, else resolved against the control file's address.
QString UpdateFileAddress(const QString &controlAddress, const UpdateFile &file);

}  // namespace qv

#pragma once

#include "framework/update/UpdateControl.h"
#include "framework/update/UpdateVersion.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

// How far an update run goes, by the value the main window's commands pass.
enum class UpdateType {
    MajorUpdate = 0,  // only when the offered version's number is higher
    MinorUpdate = 1,  // whenever the control file offers a newer version
    FullUpdate = 2,   // install what is offered without comparing versions
};

// Fetches a control file: its bytes, or nothing when the server could not be reached or answered
// with an error.
using UpdateControlFetch = std::function<std::optional<QByteArray>(const QString &address)>;

// The update component: reads and verifies the control file at its address and answers whether
// it offers a newer version. One object serves one update run.
class TsWebUpdate {
public:
    // The answers of doVersionCheck().
    static constexpr int NoNewVersion = 0;
    static constexpr int NewVersion = 1;
    static constexpr int UnconditionalUpdate = 8;

    TsWebUpdate(QString address, UpdateControlFetch fetch,
                QByteArray publicKey = BuiltInUpdatePublicKey(),
                QString currentVersion = ProgramVersionText());
    virtual ~TsWebUpdate() = default;
    TsWebUpdate(const TsWebUpdate &) = delete;
    TsWebUpdate &operator=(const TsWebUpdate &) = delete;

    UpdateType appUpdateType = UpdateType::MinorUpdate;

    // Reads the control file (once per object) and answers doVersionCheck() != NoNewVersion;
    // false when the file cannot be fetched or does not verify (see controlError()).
    bool newVersionAvailable();
    // Reads and verifies the control file when not yet done; the verified file or nothing.
    const std::optional<UpdateControl> &control();

    const QString &address() const { return m_address; }
    QString curVersionInfo() const { return m_currentVersion; }
    // The offered version; empty until a verified control file was read.
    QString newVersionInfo() const;
    // Whether the verified control file offers a version older than the running one: an old
    // signed file served again, which must never roll the program back unasked.
    bool offersOlderVersion() const;
    UpdateControlError controlError() const { return m_error; }

protected:
    // Whether the verified control file's offer applies: UnconditionalUpdate for a full update
    // run, or for an offer marked unconditional that is not older than the running version;
    // NewVersion for a higher version; else NoNewVersion.
    virtual int doVersionCheck();

private:
    QString m_address;
    UpdateControlFetch m_fetch;
    QByteArray m_publicKey;
    QString m_currentVersion;
    bool m_read = false;
    std::optional<UpdateControl> m_control;
    UpdateControlError m_error = UpdateControlError::None;
};

}  // namespace qv

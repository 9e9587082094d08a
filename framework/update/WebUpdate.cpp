#include "framework/update/WebUpdate.h"

#include <utility>

namespace qv {

TsWebUpdate::TsWebUpdate(QString address, UpdateControlFetch fetch, QByteArray publicKey,
                         QString currentVersion)
    : m_address(std::move(address)),
      m_fetch(std::move(fetch)),
      m_publicKey(std::move(publicKey)),
      m_currentVersion(std::move(currentVersion))
{
}

const std::optional<UpdateControl> &TsWebUpdate::control()
{
    if (m_read)
        return m_control;
    m_read = true;
    const std::optional<QByteArray> text = m_fetch(m_address);
    if (!text) {
        m_error = UpdateControlError::Unreachable;
        return m_control;
    }
    UpdateControlResult result = ReadUpdateControl(*text, m_publicKey);
    m_control = std::move(result.control);
    m_error = result.error;
    return m_control;
}

bool TsWebUpdate::newVersionAvailable()
{
    if (!control())
        return false;
    return doVersionCheck() != NoNewVersion;
}

QString TsWebUpdate::newVersionInfo() const
{
    return m_control ? m_control->version : QString();
}

bool TsWebUpdate::offersOlderVersion() const
{
    return m_control && CompareVersionTexts(m_control->version, m_currentVersion) < 0;
}

int TsWebUpdate::doVersionCheck()
{
    if (!m_control)
        return NoNewVersion;
    if (appUpdateType == UpdateType::FullUpdate)
        return UnconditionalUpdate;
    if (offersOlderVersion())
        return NoNewVersion;
    if (m_control->unconditional)
        return UnconditionalUpdate;
    return CompareVersionTexts(m_control->version, m_currentVersion) > 0 ? NewVersion
                                                                         : NoNewVersion;
}

}  // namespace qv

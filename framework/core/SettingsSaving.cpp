#include "framework/core/SettingsSaving.h"

#include "framework/core/AtomicFile.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

TSettingsSaveBatch *currentBatch = nullptr;

}  // namespace

void TellSettingsNotSaved(const QString &reason)
{
    if (currentBatch)
        currentBatch->add(reason);
    else
        ShowErrorBox(_("Ini file cannot be saved."), reason, false);
}

TSettingsSaveBatch::TSettingsSaveBatch() : m_outer(currentBatch)
{
    currentBatch = this;
}

TSettingsSaveBatch::~TSettingsSaveBatch()
{
    currentBatch = m_outer;
}

void TSettingsSaveBatch::add(const QString &reason)
{
    // Windows that share a file fail on it alike.
    if (!m_reasons.contains(reason))
        m_reasons.append(reason);
}

void TSettingsSaveBatch::tell()
{
    if (!m_reasons.isEmpty())
        ShowErrorBox(_("Ini file cannot be saved."), m_reasons.join(u'\r'), false);
    m_reasons.clear();
}

void WarnWhenSettingsCannotBeSaved(const QStringList &folders)
{
    QStringList problems;
    for (const QString &folder : folders) {
        const QString problem = FolderWriteProblem(folder);
        const QString told = CaptionedText(folder, problem);
        if (!problem.isEmpty() && !problems.contains(told))
            problems.append(told);
    }
    if (problems.isEmpty())
        return;
    ShowInfoBox(_("Settings cannot be saved."),
                problems.join(u'\r') + QStringLiteral("\r\r") +
                    _("Changes made to the settings will be lost when the program closes."),
                false);
}

}  // namespace qv

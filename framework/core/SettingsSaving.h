#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Tells that a settings file could not be saved ("Ini file cannot be saved."), with the reason
// that names the file. While a TSettingsSaveBatch lives the reason is kept for its one box.
void TellSettingsNotSaved(const QString &reason);

// The main window's close writes every settings file; a folder that takes none of them would
// otherwise bring one box per file. The batch gathers the failures told while it lives.
class TSettingsSaveBatch {
public:
    TSettingsSaveBatch();
    ~TSettingsSaveBatch();
    TSettingsSaveBatch(const TSettingsSaveBatch &) = delete;
    TSettingsSaveBatch &operator=(const TSettingsSaveBatch &) = delete;

    void add(const QString &reason);
    // One box naming every file that could not be saved; none when all were.
    void tell();

private:
    QStringList m_reasons;
    TSettingsSaveBatch *m_outer;
};

// Says once, at start-up, when a folder that holds settings files takes no new file, with the
// system's reason: what is changed in the settings would be lost when the program closes.
void WarnWhenSettingsCannotBeSaved(const QStringList &folders);

}  // namespace qv

/*
 * Picks a sound file for each kind of box from MessageSounds, resolves it against the sound
 * folder, and plays it through the installed player or through a built-in media player.
 * TMessageBoxSound loops the file while its box lives and stops it in its destructor; it beeps
 * instead when the file is missing. SoundFiles lists the playable files.
 */
#include "framework/widgets/services/MessageSounds.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#ifdef QV_HAVE_SOUND
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#endif

namespace qv {

TMessageSounds MessageSounds;

namespace {

QString Folder;

const QStringList SoundKinds = {QStringLiteral("*.wav"), QStringLiteral("*.oga"),
                                QStringLiteral("*.ogg"), QStringLiteral("*.flac")};

// The media player starts a file and returns; decoding and output run on their own. With no sound
// device it reports an error that nobody needs to hear about.
class TMediaSoundPlayer : public TSoundPlayer {
public:
    void play(const QString &file, bool loop) override
    {
#ifdef QV_HAVE_SOUND
        QMediaPlayer &p = player();
        // The current sound is stopped before the new source is set, so a new sound replaces the
        // old one. Built without QV_HAVE_SOUND, play does nothing at all.
        p.stop();
        p.setLoops(loop ? QMediaPlayer::Infinite : 1);
        p.setSource(QUrl::fromLocalFile(file));
        p.play();
#else
        Q_UNUSED(file);
        Q_UNUSED(loop);
#endif
    }

    void stop() override
    {
#ifdef QV_HAVE_SOUND
        // Before the first play there is no player, so there is nothing to stop.
        if (m_player)
            m_player->stop();
#endif
    }

    void beep() override
    {
        QApplication::beep();
    }

private:
#ifdef QV_HAVE_SOUND
    // Made at the first sound and ended with the application, never before it.
    QMediaPlayer &player()
    {
        if (!m_player) {
            // Parented to the application, so a QApplication must exist by the first sound. The
            // audio output is parented to the player.
            m_player = new QMediaPlayer(qApp);
            m_player->setAudioOutput(new QAudioOutput(m_player));
        }
        return *m_player;
    }

    QMediaPlayer *m_player = nullptr;
#endif
};

TSoundPlayer *InstalledPlayer = nullptr;

}  // namespace

QString SoundFolder()
{
    // An empty folder means the default, so SetSoundFolder with an empty string goes back to it.
    return Folder.isEmpty() ? QStringLiteral("/usr/share/sounds") : Folder;
}

void SetSoundFolder(const QString &folder)
{
    Folder = folder;
}

QStringList SoundFiles()
{
    const QDir folder(SoundFolder());
    QStringList names;
    // Searches subfolders and follows links; readable files only. Names come out like
    // "freedesktop/stereo/message.oga".
    QDirIterator files(folder.path(), SoundKinds, QDir::Files | QDir::Readable,
                       QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (files.hasNext()) names << folder.relativeFilePath(files.next());
    names.sort();
    return names;
}

QString MessageSoundFile(TMsgDlgType type)
{
    switch (type) {
        case TMsgDlgType::Warning:
            return MessageSounds.WarningSoundFile;
        case TMsgDlgType::Error:
            return MessageSounds.ErrorSoundFile;
        case TMsgDlgType::Information:
            return MessageSounds.InformationSoundFile;
        case TMsgDlgType::Confirmation:
            return MessageSounds.ConfirmationSoundFile;
        case TMsgDlgType::Custom:
            // Custom, like any value outside the switch, has no sound.
            break;
    }
    return QString();
}

void SetSoundPlayer(TSoundPlayer *player)
{
    InstalledPlayer = player;
}

TSoundPlayer &SoundPlayer()
{
    static TMediaSoundPlayer media;
    // The built-in player is used whenever none is installed.
    return InstalledPlayer ? *InstalledPlayer : media;
}

void PlaySoundName(const QString &name)
{
    const QFileInfo file(QDir(SoundFolder()).filePath(name));
    // The name is checked on its own because an empty name resolves to the folder itself.
    if (!name.isEmpty() && file.isFile())
        SoundPlayer().play(file.filePath(), false);
}

TMessageBoxSound::TMessageBoxSound(TMsgDlgType type, bool sound)
{
    // Without sound, m_playing stays false, so the destructor stops nothing.
    if (!sound)
        return;
    const QString name = MessageSoundFile(type);
    const QFileInfo file(QDir(SoundFolder()).filePath(name));
    if (name.isEmpty() || !file.isFile()) {
        SoundPlayer().beep();
        return;
    }
    SoundPlayer().play(file.filePath(), true);
    m_playing = true;
}

TMessageBoxSound::~TMessageBoxSound()
{
    // Stops the player only when this box started a sound; a beep needs no stop.
    if (m_playing)
        SoundPlayer().stop();
}

}  // namespace qv

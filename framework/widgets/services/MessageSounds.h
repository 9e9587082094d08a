#pragma once

#include "framework/core/MessageBoxes.h"

#include <QString>
#include <QStringList>

namespace qv {

// The sounds of the message boxes: whether the boxes that may sound do, and a file for each kind
// of box, named relative to the sound folder. They start from fixed values at each program start
// and change only through the system preferences; no settings file keeps them.
struct TMessageSounds {
    bool PlayMessageSound = true;
    QString ErrorSoundFile = QStringLiteral("freedesktop/stereo/dialog-error.oga");
    QString InformationSoundFile = QStringLiteral("freedesktop/stereo/dialog-information.oga");
    QString WarningSoundFile = QStringLiteral("freedesktop/stereo/dialog-warning.oga");
    QString ConfirmationSoundFile = QStringLiteral("freedesktop/stereo/message.oga");
};

extern TMessageSounds MessageSounds;

// The folder the sound names are relative to: the system's sound themes unless set otherwise.
QString SoundFolder();
void SetSoundFolder(const QString &folder);

// The sound files under the sound folder and its subfolders, by their names relative to it and
// in name order: the kinds the player can play.
QStringList SoundFiles();

// The sound setting of a kind of box; empty for a kind that has none.
QString MessageSoundFile(TMsgDlgType type);

// Plays sound files without waiting for them. A file that cannot be played, or a machine without
// a sound device, plays nothing and says nothing.
class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // Starts the file, stopping whatever plays; a looping sound plays until stop().
    virtual void play(const QString &file, bool loop) = 0;
    virtual void stop() = 0;
    // The short warning sound of the system, for a box whose sound file is missing.
    virtual void beep() = 0;
};

// The player the program sounds through; the caller keeps ownership, nullptr goes back to the
// program's own.
void SetSoundPlayer(TSoundPlayer *player);
TSoundPlayer &SoundPlayer();

// Plays a sound name of the sound folder once; a name of no file plays nothing.
void PlaySoundName(const QString &name);

// The sound of a box while it shows: the kind's file looping, or the system's beep when the file
// is missing; stopped when the box is gone.
class TMessageBoxSound {
public:
    TMessageBoxSound(TMsgDlgType type, bool sound);
    ~TMessageBoxSound();
    TMessageBoxSound(const TMessageBoxSound &) = delete;
    TMessageBoxSound &operator=(const TMessageBoxSound &) = delete;

private:
    bool m_playing = false;
};

}  // namespace qv

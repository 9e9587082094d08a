#pragma once

#include "framework/widgets/services/MessageSounds.h"

#include <QString>
#include <QStringList>

namespace qv::test {

// Installs itself as the sound player for its lifetime, over a sound folder the test fills, and
// records what it is asked to do: "play <file>", "loop <file>", "stop", "beep".
class RecordingSoundPlayer : public TSoundPlayer {
public:
    explicit RecordingSoundPlayer(const QString &folder)
    {
        SetSoundFolder(folder);
        SetSoundPlayer(this);
    }
    ~RecordingSoundPlayer() override
    {
        SetSoundPlayer(nullptr);
        SetSoundFolder(QString());
    }

    void play(const QString &file, bool loop) override
    {
        calls << (loop ? QStringLiteral("loop ") : QStringLiteral("play ")) + file;
    }
    void stop() override { calls << QStringLiteral("stop"); }
    void beep() override { calls << QStringLiteral("beep"); }

    QStringList calls;
};

}  // namespace qv::test

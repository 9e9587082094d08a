#pragma once

#include "tests/support/RecordingMessageBoxes.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace qv::test {

// Records boxes as RecordingMessageBoxes does, but keeps the event loop running while each box
// is open, as a modal box does, and counts how many are open on top of each other. whileOpen,
// when set, runs in each box before the events.
class ModalRecordingBoxes : public RecordingMessageBoxes {
public:
    int show(TMsgDlgType type, const QString &heading, const QString &message, bool sound) override
    {
        const int answer = RecordingMessageBoxes::show(type, heading, message, sound);
        ++open;
        deepest = std::max(deepest, open);
        if (whileOpen)
            whileOpen();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        --open;
        return answer;
    }

    std::function<void()> whileOpen;
    int open = 0;
    int deepest = 0;
};

}  // namespace qv::test

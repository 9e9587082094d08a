#pragma once

#include "framework/core/MessageBoxes.h"

#include <QString>

#include <vector>

namespace qv::test {

// Installs itself as the message-box presenter for its lifetime, records every box and answers
// questions with a scripted answer.
class RecordingMessageBoxes : public MessageBoxPresenter {
public:
    struct Box {
        TMsgDlgType type;
        QString heading;
        QString message;
    };

    RecordingMessageBoxes() { SetMessageBoxPresenter(this); }
    ~RecordingMessageBoxes() override { SetMessageBoxPresenter(nullptr); }

    int show(TMsgDlgType type, const QString &heading, const QString &message, bool) override
    {
        boxes.push_back({type, heading, message});
        return type == TMsgDlgType::Confirmation ? confirmAnswer : mrOk;
    }

    std::vector<Box> boxes;
    int confirmAnswer = mrYes;
};

}  // namespace qv::test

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

    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        queries.push_back({TMsgDlgType::Custom, caption, prompt});
        if (inputAnswers.empty())
            return false;
        value = inputAnswers.front();
        inputAnswers.erase(inputAnswers.begin());
        return true;
    }

    std::vector<Box> boxes;
    std::vector<Box> queries;
    int confirmAnswer = mrYes;
    // Answers of the input queries in turn; none left means Cancel.
    std::vector<QString> inputAnswers;
};

}  // namespace qv::test

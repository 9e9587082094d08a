#pragma once

#include "framework/core/MessageBoxes.h"

#include <QString>
#include <QStringList>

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

    int choose(const QString &heading, const QString &message, const QStringList &choices,
               int defaultChoice) override
    {
        choiceBoxes.push_back({heading, message, choices, defaultChoice});
        return choiceAnswer;
    }

    struct ChoiceBox {
        QString heading;
        QString message;
        QStringList choices;
        int defaultChoice;
    };

    std::vector<Box> boxes;
    std::vector<Box> queries;
    std::vector<ChoiceBox> choiceBoxes;
    // The index of the choice that answers a choice box; -1 closes it without one.
    int choiceAnswer = -1;
    int confirmAnswer = mrYes;
    // Answers of the input queries in turn; none left means Cancel.
    std::vector<QString> inputAnswers;
};

}  // namespace qv::test

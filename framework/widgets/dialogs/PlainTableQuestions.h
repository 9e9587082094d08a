#pragma once

#include "framework/db/TableVerification.h"

namespace qv {

// Asks the table verification's questions in a standard message box with Yes, No and Yes to All.
class PlainTableQuestions : public TableQuestions {
public:
    Answer ask(const QString &instruction, const QString &text) override;
};

}  // namespace qv

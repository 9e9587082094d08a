#include "framework/core/MessageBoxes.h"

#include "framework/core/Translation.h"

#include <cstdio>

namespace qv {

namespace {

MessageBoxPresenter *installedPresenter = nullptr;

int show(TMsgDlgType type, const QString &heading, const QString &message, bool sound)
{
    LogShownMessage(heading, message);
    if (installedPresenter)
        return installedPresenter->show(type, heading, message, sound);
    return type == TMsgDlgType::Confirmation ? mrNo : mrOk;
}

}  // namespace

void LogShownMessage(const QString &heading, const QString &message)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(heading), qPrintable(message));
}

QString DetailsParagraph(const QString &ownWords)
{
    if (ownWords.trimmed().isEmpty())
        return {};
    return QStringLiteral("\r\r") + _("Details:") + u' ' + ownWords.trimmed();
}

void SetMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    installedPresenter = presenter;
}

int ShowErrorBox(const QString &heading, const QString &message, bool sound)
{
    return show(TMsgDlgType::Error, heading, message, sound);
}

int ShowInfoBox(const QString &heading, const QString &message, bool sound)
{
    return show(TMsgDlgType::Information, heading, message, sound);
}

int ShowConfirmBox(const QString &heading, const QString &message, bool sound)
{
    return show(TMsgDlgType::Confirmation, heading, message, sound);
}

int ShowChoiceBox(const QString &heading, const QString &message, const QStringList &choices,
                  int defaultChoice)
{
    LogShownMessage(heading, message);
    return installedPresenter ? installedPresenter->choose(heading, message, choices, defaultChoice)
                              : -1;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    LogShownMessage(caption, prompt);
    return installedPresenter && installedPresenter->inputQuery(caption, prompt, value);
}

}  // namespace qv

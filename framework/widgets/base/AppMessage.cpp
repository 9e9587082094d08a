#include "framework/widgets/base/AppMessage.h"

#include <QCoreApplication>

namespace qv {

TAppMessage::TAppMessage(int number, qintptr wParam, qintptr lParam)
    : QEvent(typeOf(number)), m_number(number), m_wParam(wParam), m_lParam(lParam)
{
}

TAppMessage::TAppMessage(int number, const QString &messageText, const QString &errorText)
    : QEvent(typeOf(number)),
      m_number(number),
      m_wParam(0),
      m_lParam(0),
      m_messageText(messageText),
      m_errorText(errorText)
{
}

QEvent::Type TAppMessage::typeOf(int number)
{
    return static_cast<QEvent::Type>(QEvent::User + number);
}

TAppMessage *TAppMessage::from(QEvent *event)
{
    const int number = int(event->type()) - int(QEvent::User);
    if (number < FirstAppMessage || number > LastAppMessage)
        return nullptr;
    return static_cast<TAppMessage *>(event);
}

namespace {

void post(QObject *receiver, TAppMessage *message)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, message);
    else
        delete message;
}

int send(QObject *receiver, TAppMessage &message)
{
    if (!receiver)
        return 0;
    QCoreApplication::sendEvent(receiver, &message);
    return message.result;
}

}  // namespace

void PostAppMessage(QObject *receiver, int number, qintptr wParam, qintptr lParam)
{
    post(receiver, new TAppMessage(number, wParam, lParam));
}

void PostAppMessage(QObject *receiver, int number, const QString &messageText,
                    const QString &errorText)
{
    post(receiver, new TAppMessage(number, messageText, errorText));
}

int SendAppMessage(QObject *receiver, int number, qintptr wParam, qintptr lParam)
{
    TAppMessage message(number, wParam, lParam);
    return send(receiver, message);
}

int SendAppMessage(QObject *receiver, int number, const QString &messageText,
                   const QString &errorText)
{
    TAppMessage message(number, messageText, errorText);
    return send(receiver, message);
}

}  // namespace qv

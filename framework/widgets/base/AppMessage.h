#pragma once

#include <QEvent>
#include <QString>

#include <QtGlobal>

class QObject;

namespace qv {

// The program's private window messages. Each keeps the number it always had; the numbers
// $600-$7FF carry the format preview, the scanner, relayed texts and logged errors, $900-$999
// window, status-bar, translation and refresh services.
inline constexpr int WM_LABELPREVIEW = 0x600;
inline constexpr int WM_SCANNERDATA = 0x700;
inline constexpr int WM_SCANNERRESET = 0x701;
inline constexpr int WM_SCANNERREOPEN = 0x702;
inline constexpr int WM_RELAYTEXT = 0x750;
inline constexpr int WM_LOGERROR = 0x770;
inline constexpr int WM_CLOSEFORM = 0x900;
inline constexpr int WM_SETCARET = 0x901;
inline constexpr int WM_BOTTOMPANELCLEAR = 0x910;
inline constexpr int WM_BOTTOMPANELSHOW = 0x911;
inline constexpr int WM_BOTTOMPANELPROGRESS = 0x912;
inline constexpr int WM_BOTTOMPANELPROGRESSNOLOCK = 0x913;
inline constexpr int WM_BOTTOMPANELPOSITION = 0x914;
inline constexpr int WM_BOTTOMPANELTEXT = 0x915;
inline constexpr int WM_UPDATENAVIGATOR = 0x917;
inline constexpr int WM_POSTCLICKED = 0x931;
inline constexpr int WM_FORMUPDATING = 0x941;
inline constexpr int WM_FORMUPDATED = 0x942;
inline constexpr int WM_LOCKFORM = 0x943;
inline constexpr int WM_UNLOCKFORM = 0x944;
inline constexpr int WM_CHECKUPDATES = 0x950;
inline constexpr int WM_SHOWERROR = 0x956;
inline constexpr int WM_SHOWINFO = 0x957;
inline constexpr int WM_SHOWCONFIRM = 0x958;
inline constexpr int WM_PRINTFORM = 0x980;
inline constexpr int WM_DELETERECORD = 0x981;
inline constexpr int WM_DETACHFORM = 0x982;
inline constexpr int WM_SUPERUSERMODE = 0x985;
inline constexpr int WM_AFTERSHOW = 0x990;
inline constexpr int WM_SORTSTATUS = 0x991;
inline constexpr int WM_SEARCHSTATUS = 0x992;
inline constexpr int WM_FILTERSTATUS = 0x993;
inline constexpr int WM_SCALEFORM = 0x995;
inline constexpr int WM_RECOLOR = 0x997;
inline constexpr int WM_RETRANSLATE = 0x998;
inline constexpr int WM_REFRESHDATA = 0x999;

inline constexpr int FirstAppMessage = 0x600;
inline constexpr int LastAppMessage = 0x999;

// One private message as a Qt event: its number, the two integer parameters, and the heading and
// message texts it shows (the shared MessageText and ErrorText of a sender), so that two queued
// messages each keep their own texts. Every message number has its own event type, QEvent::User
// plus the number.
class TAppMessage : public QEvent {
public:
    explicit TAppMessage(int number, qintptr wParam = 0, qintptr lParam = 0);
    TAppMessage(int number, const QString &messageText, const QString &errorText);

    static QEvent::Type typeOf(int number);
    // The message an event is, or nullptr for any other event.
    static TAppMessage *from(QEvent *event);

    int number() const { return m_number; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }
    const QString &messageText() const { return m_messageText; }
    const QString &errorText() const { return m_errorText; }

    // What the handler of a sent message answers (the confirmation box's modal result).
    int result = 0;

private:
    int m_number;
    qintptr m_wParam;
    qintptr m_lParam;
    QString m_messageText;
    QString m_errorText;
};

// Posted messages run later, in the order posted; sent ones run at once and give the handler's
// result. A null receiver is ignored.
void PostAppMessage(QObject *receiver, int number, qintptr wParam = 0, qintptr lParam = 0);
void PostAppMessage(QObject *receiver, int number, const QString &messageText,
                    const QString &errorText);
int SendAppMessage(QObject *receiver, int number, qintptr wParam = 0, qintptr lParam = 0);
int SendAppMessage(QObject *receiver, int number, const QString &messageText,
                   const QString &errorText);

}  // namespace qv

#pragma once

#include "framework/widgets/base/AppMessage.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>

namespace qv::test {

// Counts the WM_RECOLOR messages each window receives while it lives.
class RecolorCounter : public QObject {
public:
    RecolorCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~RecolorCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int received(const QObject *window) const { return m_counts.value(window); }
    int total() const
    {
        int sum = 0;
        for (int count : m_counts) sum += count;
        return sum;
    }
    void clear() { m_counts.clear(); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (const TAppMessage *message = TAppMessage::from(event);
            message && message->number() == WM_RECOLOR)
            ++m_counts[receiver];
        return false;
    }

private:
    QHash<const QObject *, int> m_counts;
};

}  // namespace qv::test

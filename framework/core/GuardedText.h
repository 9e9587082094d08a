#pragma once

#include <QString>

#include <mutex>

namespace qv {

// A text the main thread writes while other threads may read it.
class TGuardedText {
public:
    TGuardedText &operator=(const QString &text)
    {
        std::lock_guard lock(m_mutex);
        m_text = text;
        return *this;
    }
    QString text() const
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    operator QString() const { return text(); }
    bool operator==(const QString &other) const { return text() == other; }
    bool isEmpty() const { return text().isEmpty(); }
    void clear() { *this = QString(); }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};

}  // namespace qv

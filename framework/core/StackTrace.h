#pragma once

#include <QString>

#include <vector>

namespace qv {

// The return addresses of a thread's calls at one moment; named only when the text is wanted,
// so taking one costs little.
class TStackTrace {
public:
    // The calling thread's stack, without this call itself.
    static TStackTrace capture();

    bool empty() const { return m_frames.empty(); }
    // One line per call, innermost first: the module, the function when its name is known, the
    // address.
    QString text() const;

private:
    std::vector<void *> m_frames;
};

}  // namespace qv

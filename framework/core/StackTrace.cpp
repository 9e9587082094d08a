#include "framework/core/StackTrace.h"

#include <QStringList>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace qv {

namespace {

constexpr int MostFrames = 64;

// "module(mangled+0x1a) [0x...]" with the function name made readable.
QString Demangled(const char *symbol)
{
    QString line = QString::fromLocal8Bit(symbol);
    const qsizetype open = line.indexOf(u'(');
    const qsizetype plus = line.indexOf(u'+', open);
    if (open < 0 || plus <= open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name)
        return line;
    return line.left(open + 1) + QString::fromLocal8Bit(name.get()) + line.mid(plus);
}

}  // namespace

TStackTrace TStackTrace::capture()
{
    TStackTrace trace;
    trace.m_frames.resize(MostFrames);
    const int count = ::backtrace(trace.m_frames.data(), MostFrames);
    trace.m_frames.resize(count > 0 ? size_t(count) : 0);
    // The first frame is this function.
    if (!trace.m_frames.empty())
        trace.m_frames.erase(trace.m_frames.begin());
    return trace;
}

QString TStackTrace::text() const
{
    if (m_frames.empty())
        return {};
    std::unique_ptr<char *, decltype(&std::free)> symbols(
        ::backtrace_symbols(m_frames.data(), int(m_frames.size())), &std::free);
    QStringList lines;
    for (size_t i = 0; i < m_frames.size(); ++i)
        lines << (symbols ? Demangled(symbols.get()[i])
                          : QStringLiteral("0x") + QString::number(quintptr(m_frames[i]), 16));
    return lines.join(u'\n');
}

}  // namespace qv

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "framework/print/RawPrinter.h"
#include "framework/print/RawSpooler.h"
#include "framework/print/Receipt.h"

namespace qv::test {

// A spooler in memory: keeps the bytes of the job and the calls it got, and fails the stage the
// test names.
class MemorySpooler : public TRawSpooler {
public:
    struct State {
        QByteArray bytes;
        QStringList calls;
        QString failAt;          // "open", "document", "page", "endPage", "endDocument",
                                 // "abort" or "close"
        qint64 writeLimit = -1;  // bytes the spooler takes in all; -1 no limit
        QString defaultName = QStringLiteral("receipt");
    };

    explicit MemorySpooler(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    QString defaultPrinter() override { return m_state->defaultName; }
    bool openPrinter(const QString &name) override { return step("open " + name, "open"); }
    bool startDocument(const QString &title) override
    {
        return step("document " + title, "document");
    }
    bool startPage() override { return step("page", "page"); }
    qint64 write(const char *data, qint64 count) override
    {
        if (m_state->writeLimit >= 0)
            count = std::clamp<qint64>(m_state->writeLimit - m_state->bytes.size(), 0, count);
        m_state->bytes.append(data, count);
        return count;
    }
    bool endPage() override { return step("endPage", "endPage"); }
    bool endDocument() override { return step("endDocument", "endDocument"); }
    bool abortDocument() override { return step("abort", "abort"); }
    bool closePrinter() override { return step("close", "close"); }

private:
    bool step(const QString &call, const QString &stage)
    {
        m_state->calls << call;
        return m_state->failAt != stage;
    }

    std::shared_ptr<State> m_state;
};

// Sends the receipts of its lifetime to memory, then gives the receipt printer back the system's
// spooler.
class MemoryReceiptPrinter {
public:
    MemoryReceiptPrinter()
    {
        ReceiptRawPrinter().setSpooler(std::make_unique<MemorySpooler>(state));
    }
    ~MemoryReceiptPrinter() { ReceiptRawPrinter().setSpooler(NewCupsSpooler()); }

    std::shared_ptr<MemorySpooler::State> state = std::make_shared<MemorySpooler::State>();
};

}  // namespace qv::test

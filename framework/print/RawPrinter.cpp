#include "framework/print/RawPrinter.h"

namespace qv {

TRAWPrinter::TRAWPrinter(std::unique_ptr<TRawSpooler> spooler) : m_spooler(std::move(spooler)) {}

TRAWPrinter::~TRAWPrinter()
{
    if (m_level > 0)
        Abort();
}

void TRAWPrinter::setSpooler(std::unique_ptr<TRawSpooler> spooler)
{
    if (m_level > 0)
        Abort();
    m_spooler = std::move(spooler);
    m_level = 0;
}

bool TRAWPrinter::SetToDefaultPrinter()
{
    PrinterName = m_spooler->defaultPrinter();
    return !PrinterName.isEmpty();
}

bool TRAWPrinter::BeginDoc()
{
    if (m_level == 0) {
        m_writeFailed = false;
        if (PrinterName.isEmpty())
            SetToDefaultPrinter();
        if (!PrinterName.isEmpty() && m_spooler->openPrinter(PrinterName))
            m_level = 1;
    }
    if (m_level == 1 && m_spooler->startDocument(DocumentTitle))
        m_level = 2;
    if (m_level == 2 && m_spooler->startPage())
        m_level = 3;
    return m_level == 3;
}

bool TRAWPrinter::EndDoc()
{
    if (m_level == 3 && m_spooler->endPage())
        m_level = 2;
    if (m_level == 2 && m_spooler->endDocument())
        m_level = 1;
    if (m_level == 1 && m_spooler->closePrinter())
        m_level = 0;
    return m_level == 0;
}

bool TRAWPrinter::Abort()
{
    if (m_level > 1 && m_spooler->abortDocument())
        m_level = 1;
    if (m_level == 1 && m_spooler->closePrinter())
        m_level = 0;
    return m_level == 0;
}

qint64 TRAWPrinter::Write(const char *data, qint64 count)
{
    if (m_level != 3)
        return 0;
    const qint64 written = m_spooler->write(data, count);
    if (written < count)
        m_writeFailed = true;
    return written;
}

bool TRAWPrinter::WriteBytes(const QByteArray &bytes)
{
    return bytes.isEmpty() || Write(bytes.constData(), bytes.size()) == bytes.size();
}

bool TRAWPrinter::WriteStr(const QString &text)
{
    return WriteBytes(text.toLatin1());
}

bool TRAWPrinter::WriteLn(const QString &text)
{
    return WriteLn(text.toLatin1());
}

bool TRAWPrinter::WriteLn(const QByteArray &bytes)
{
    return WriteBytes(bytes + "\n\r");
}

bool TRAWPrinter::NextPage()
{
    return WriteBytes(QByteArrayLiteral("\f"));
}

bool TRAWPrinter::CR()
{
    return WriteBytes(QByteArrayLiteral("\r"));
}

bool TRAWPrinter::LF()
{
    return WriteBytes(QByteArrayLiteral("\n"));
}

}  // namespace qv

#pragma once

#include "framework/core/StackTrace.h"

#include <QString>

#include <stdexcept>

namespace qv {

// The program's own exception classes that the application-wide handler tells apart. Each one is
// thrown where its kind of failure arises; a class derived from one of them is handled like it.
// EAccessViolation, EOleSysError and EOleException describe failures of Windows and its component
// model: nothing on this platform throws them, they keep their place in the handler's table.
class EAppException : public std::runtime_error {
public:
    explicit EAppException(const QString &message)
        : std::runtime_error(message.toStdString()), m_throwSite(TStackTrace::capture())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    // Where the exception was made, for the bug report.
    const TStackTrace &throwSite() const { return m_throwSite; }

private:
    TStackTrace m_throwSite;
};

// A worker thread could not be started or waited for.
class EThread : public EAppException {
    using EAppException::EAppException;
};
// A silent stop: the user already knows, nothing is shown.
class EAbort : public EAppException {
    using EAppException::EAppException;
};
// An index outside a list.
class EListError : public EAppException {
    using EAppException::EAppException;
};
class EOutOfMemory : public EAppException {
    using EAppException::EAppException;
};
// The system ran out of handles, windows or other limited resources.
class EOutOfResources : public EOutOfMemory {
    using EOutOfMemory::EOutOfMemory;
};
class EHelpSystemException : public EAppException {
    using EAppException::EAppException;
};
// A file could not be created, or opened.
class EFCreateError : public EAppException {
    using EAppException::EAppException;
};
class EFOpenError : public EAppException {
    using EAppException::EAppException;
};
class EPrinter : public EAppException {
    using EAppException::EAppException;
};
// A picture that cannot be read: an unknown format or a damaged file.
class EInvalidGraphic : public EAppException {
    using EAppException::EAppException;
};
class EPNGInvalidFileHeader : public EAppException {
    using EAppException::EAppException;
};
class EAccessViolation : public EAppException {
    using EAppException::EAppException;
};
// A socket failure of the mail or web client.
class ESocketError : public EAppException {
    using EAppException::EAppException;
};
class EOleSysError : public EAppException {
    using EAppException::EAppException;
};
class EOleException : public EOleSysError {
    using EOleSysError::EOleSysError;
};
// An editor refused the value typed into it.
class EEditValidationError : public EAppException {
    using EAppException::EAppException;
};

}  // namespace qv

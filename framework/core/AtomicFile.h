#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace qv {

// Every file the program writes goes through here, so that a full disk, a size limit or a crash
// part-way leaves either the old file or the whole new one, never an empty or cut one. The new
// content goes into a temporary file beside the target; each write, the flush to disk and the
// close are checked before the temporary file takes the target's place in one rename. A replaced
// file keeps its permissions; a new one gets those the user's umask allows, like any file the
// user makes. A link is followed, so the file it points at is replaced. On failure the temporary
// file is removed, the target is left as it was, and the reason (the path and the system's
// message) is given in error.
bool WriteFileAtomically(const QString &path, const QByteArray &contents, QString &error);

// For libraries that write a file by its name. writeFile gets the path of the temporary file
// (it exists and is empty) and writes the whole content there, returning false with the reason
// on failure; what it wrote is then flushed to disk and put in place as above.
using TFileByNameWriter = std::function<bool(const QString &temporaryPath, QString &error)>;
bool WriteFileAtomically(const QString &path, const TFileByNameWriter &writeFile, QString &error);

// For files that only grow, such as a log of received messages: adds contents at the end of the
// file, creating it when missing. What the file held stays byte for byte; each write and the
// flush to disk are checked, and when one fails the file is cut back to its earlier length, so
// it never keeps part of the new contents. On failure the reason is given in error.
bool AppendToFile(const QString &path, const QByteArray &contents, QString &error);

// Whether the folder takes a new file: one is made there, written, flushed to disk and removed
// again. Empty when it does; else the system's words for why not (a read-only or full file
// system, a missing permission).
QString FolderWriteProblem(const QString &folder);

}  // namespace qv

/*
 * Downloads each file of the list in turn into the staging folder. startFile opens the target and
 * sends the request, readAvailable appends data as it arrives, and fileFinished checks status,
 * size and digest before moving to the next index. Every failure goes through fail, which sets
 * m_done so finished is emitted only once.
 */
#include "framework/update/UpdateDownload.h"

#include "framework/update/UpdateVerify.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <unistd.h>

namespace qv {

UpdateDownload::UpdateDownload(QString controlAddress, QList<UpdateFile> files, QString stagingDir,
                               QObject *parent)
    : QObject(parent),
      m_controlAddress(std::move(controlAddress)),
      m_files(std::move(files)),
      m_stagingDir(std::move(stagingDir))
{
    // The total feeds progress: with files of 100 and 50 bytes, 20 bytes into the second gives
    // progress(120, 150).
    for (const UpdateFile &file : m_files) m_totalSize += file.size;
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        // Disconnecting before the abort keeps the reply's finished signal from reaching
        // fileFinished while this object is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void UpdateDownload::start()
{
    m_index = 0;
    startFile();
}

void UpdateDownload::cancel()
{
    fail(UpdateDownloadError::Cancelled);
}

void UpdateDownload::startFile()
{
    if (m_index >= m_files.size()) {
        m_done = true;
        emit finished(UpdateDownloadError::None);
        return;
    }
    const UpdateFile &file = m_files[m_index];
    const QString target = m_stagingDir + u'/' + file.name;
    m_file.setFileName(target);
    // Subfolders in the file's name are created under the staging folder, and Truncate drops any
    // earlier partial copy.
    if (!QDir().mkpath(QFileInfo(target).path()) ||
        !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(UpdateDownloadError::WriteFailed);
        return;
    }
    m_received = 0;
    QNetworkRequest request(QUrl(UpdateFileAddress(m_controlAddress, file)));
    request.setTransferTimeout(StallTimeoutMs);
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::fileFinished);
}

void UpdateDownload::readAvailable()
{
    if (m_done || !m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    m_received += data.size();
    // The running total stops a server that sends more than the control file's size before the
    // excess is written.
    if (m_received > m_files[m_index].size) {
        fail(UpdateDownloadError::WrongSize);
        return;
    }
    if (m_file.write(data) != data.size()) {
        fail(UpdateDownloadError::WriteFailed);
        return;
    }
    emit progress(m_doneSize + m_received, m_totalSize);
}

void UpdateDownload::fileFinished()
{
    if (m_done || !m_reply)
        return;
    // Data still buffered in the reply is read first; that read can itself fail the download,
    // hence the check of m_done after it.
    readAvailable();
    if (m_done)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered =
        m_reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    // deleteLater is used because this runs inside the reply's own finished signal.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!answered) {
        fail(UpdateDownloadError::Network);
        return;
    }
    const UpdateFile &file = m_files[m_index];
    if (m_received != file.size) {
        fail(UpdateDownloadError::WrongSize);
        return;
    }
    // The file is flushed and synced to disk before the digest is checked, so the file verified is
    // the one the disk holds.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
        fail(UpdateDownloadError::WriteFailed);
        return;
    }
    m_file.close();
    if (!FileMatchesDigest(m_file.fileName(), file.size, file.sha256)) {
        fail(UpdateDownloadError::WrongDigest);
        return;
    }
    m_doneSize += file.size;
    ++m_index;
    startFile();
}

void UpdateDownload::fail(UpdateDownloadError error)
{
    if (m_done)
        return;
    m_done = true;
    m_error = error;
    m_failedFile = m_index < m_files.size() ? m_files[m_index].name : QString();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_file.close();
    emit finished(error);
}

}  // namespace qv

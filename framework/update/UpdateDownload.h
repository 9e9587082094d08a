#pragma once

#include "framework/update/UpdateControl.h"

#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

namespace qv {

enum class UpdateDownloadError {
    None,
    Network,      // the server could not be reached, answered with an error or stopped
    WrongSize,    // the file is longer or shorter than the control file says
    WrongDigest,  // the file's SHA-256 is not the control file's
    WriteFailed,  // the staging folder could not take the file
    Cancelled,
};

// Downloads a verified control file's files into a staging folder, one after the other, while the
// event loop runs. A file is refused as soon as it grows past its size, written through to disk
// and then checked against its SHA-256; the first failure ends the download. Nothing outside the
// staging folder is touched.
class UpdateDownload : public QObject {
    Q_OBJECT
public:
    // A server that sends nothing for this long has stopped.
    static constexpr int StallTimeoutMs = 10000;

    UpdateDownload(QString controlAddress, QList<UpdateFile> files, QString stagingDir,
                   QObject *parent = nullptr);
    ~UpdateDownload() override;

    void start();
    // Ends the download; finished(Cancelled) follows unless it has already ended.
    void cancel();

    qint64 totalSize() const { return m_totalSize; }
    UpdateDownloadError error() const { return m_error; }
    // The file the download failed on; empty on success.
    const QString &failedFile() const { return m_failedFile; }

signals:
    void progress(qint64 received, qint64 total);
    void finished(qv::UpdateDownloadError error);

private:
    void startFile();
    void readAvailable();
    void fileFinished();
    void fail(UpdateDownloadError error);

    QString m_controlAddress;
    QList<UpdateFile> m_files;
    QString m_stagingDir;
    qint64 m_totalSize = 0;
    qint64 m_doneSize = 0;
    qsizetype m_index = 0;
    qint64 m_received = 0;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    UpdateDownloadError m_error = UpdateDownloadError::None;
    QString m_failedFile;
    bool m_done = false;
};

}  // namespace qv

#include "framework/fileformats/ZipArchive.h"

#include <zip.h>

#include <QFile>

#include "framework/core/WorkProgress.h"

namespace qv {

namespace {

// A failure of the system (a full disk, a folder that cannot be written) in the user's language;
// libzip's own texts are English.
QString ZipErrorText(zip_error_t *zipError)
{
    if (zip_error_system_type(zipError) == ZIP_ET_SYS)
        return qt_error_string(zip_error_code_system(zipError));
    return QString::fromUtf8(zip_error_strerror(zipError));
}

void TellWritten(zip_t *, double written, void *progress)
{
    static_cast<TWorkProgress *>(progress)->advance(TWorkProgress::TStep::File,
                                                    qsizetype(written * 1000), 1000);
}

int StopWhenTold(zip_t *, void *progress)
{
    return static_cast<TWorkProgress *>(progress)->stopped() ? 1 : 0;
}

}  // namespace

bool WriteZipArchive(const QString &path, const std::vector<TZipEntry> &entries, QString &error,
                     TWorkProgress &progress)
{
    int openError = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, openError);
        error = path + QStringLiteral(": ") + ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    for (const TZipEntry &entry : entries) {
        // The archive reads the bytes only when it is closed; entries outlive it.
        zip_source_t *source = zip_source_buffer(archive, entry.contents.constData(),
                                                 zip_uint64_t(entry.contents.size()), 0);
        if (!source ||
            zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            error = path + QStringLiteral(": ") + ZipErrorText(zip_get_error(archive));
            zip_discard(archive);
            return false;
        }
    }
    // The entries are compressed as the archive closes.
    zip_register_progress_callback_with_state(archive, 0.001, &TellWritten, nullptr, &progress);
    zip_register_cancel_callback_with_state(archive, &StopWhenTold, nullptr, &progress);
    if (zip_close(archive) < 0) {
        if (!progress.stopped())
            error = path + QStringLiteral(": ") + ZipErrorText(zip_get_error(archive));
        zip_discard(archive);
        return false;
    }
    // Told to stop at the very end, the archive is written but not wanted.
    return !progress.stopped();
}

}  // namespace qv

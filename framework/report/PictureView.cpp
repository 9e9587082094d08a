#include "framework/report/PictureView.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/core/Format.h"
#include "framework/core/RegularFileRead.h"
#include "framework/core/Translation.h"
#include "framework/report/PictureFileEnd.h"
#include "framework/report/ReportError.h"

namespace qv {

namespace {

// A picture on a local disk reads in a blink; one on a stalled network mount would hold the
// window for good.
constexpr std::chrono::seconds PictureReadLimit{5};

// The pictures read last, with the stamps their files had: a logo on every label, or the label
// of one item printed again and again, is neither read nor decoded again while its file keeps its
// stamp. A few pictures at most, and no more pixels than a few photos take.
class KeptPictures {
public:
    struct Picture {
        TFileStamp stamp;
        QImage image;
    };

    std::optional<Picture> find(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        const auto kept = std::find_if(m_pictures.begin(), m_pictures.end(),
                                       [&](const Entry &entry) { return entry.path == path; });
        if (kept == m_pictures.end())
            return std::nullopt;
        std::rotate(m_pictures.begin(), kept, kept + 1);
        return m_pictures.front().picture;
    }

    void keep(const QString &path, const Picture &picture)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_pictures, [&](const Entry &entry) { return entry.path == path; });
        if (picture.image.sizeInBytes() > MaxBytes)
            return;
        m_pictures.insert(m_pictures.begin(), Entry{path, picture});
        qsizetype bytes = 0;
        const auto within = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const Entry &e) {
            bytes += e.picture.image.sizeInBytes();
            return bytes > MaxBytes;
        });
        m_pictures.erase(within, m_pictures.end());
        if (m_pictures.size() > MaxPictures)
            m_pictures.resize(MaxPictures);
    }

private:
    struct Entry {
        QString path;
        Picture picture;
    };
    static constexpr size_t MaxPictures = 16;
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;

    std::mutex m_mutex;
    std::vector<Entry> m_pictures;  // the one used last first
};

KeptPictures &PicturesRead()
{
    static KeptPictures pictures;
    return pictures;
}

// A file larger than the picture the image reader would decode at most is not read: the reader
// would refuse it anyway, after it had filled memory.
qint64 LargestPictureFile()
{
    const qint64 megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? megabytes * 1024 * 1024 : NoFileSizeLimit;
}

}  // namespace

std::unique_ptr<TReportView> TPictureView::clone() const
{
    return std::unique_ptr<TReportView>(new TPictureView(*this));
}

void TPictureView::loadFromFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf")) {
        throw EReportError(Format(
            _("The picture \"%s\" is a Windows metafile (EMF or WMF), which cannot be printed."),
            {fileName}));
    }
    const std::optional<KeptPictures::Picture> kept = PicturesRead().find(fileName);
    const TFileRead file = ReadRegularFileWithin(fileName, PictureReadLimit,
                                                 kept ? std::optional(kept->stamp) : std::nullopt,
                                                 LargestPictureFile());
    switch (file.outcome) {
        case TFileReadOutcome::Read:
            break;
        case TFileReadOutcome::Unchanged:
            m_picture = kept->image;
            return;
        case TFileReadOutcome::Missing:
            throw EReportError(Format(_("The picture \"%s\" does not exist."), {fileName}));
        case TFileReadOutcome::Folder:
            throw EReportError(
                Format(_("The picture \"%s\" is a folder, not a file."), {fileName}));
        case TFileReadOutcome::NotRegular:
            throw EReportError(Format(_("The picture \"%s\" is not a regular file."), {fileName}));
        case TFileReadOutcome::TimedOut:
            throw EReportError(Format(_("The picture \"%s\" could not be read within %s seconds."),
                                      {fileName, QString::number(PictureReadLimit.count())}));
        case TFileReadOutcome::Failed:
            throw EReportError(
                Format(_("The picture \"%s\" cannot be read: %s"), {fileName, file.error}));
    }
    if (PictureFileEndsEarly(file.bytes)) {
        throw EReportError(Format(_("The picture \"%s\" is incomplete: its file ends before the "
                                    "picture does, as a copy or a download cut short leaves it. "
                                    "Copy the picture again, or choose another."),
                                  {fileName}));
    }
    QBuffer bytes;
    bytes.setData(file.bytes);
    QImageReader reader(&bytes);
    QImage picture = reader.read();
    if (picture.isNull()) {
        throw EReportError(
            Format(_("The picture \"%s\" cannot be loaded: %s"), {fileName, reader.errorString()}));
    }
    PicturesRead().keep(fileName, {file.stamp, picture});
    m_picture = picture;
}

void TPictureView::paint(QPainter &painter) const
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF size = QSizeF(m_picture.size()).scaled(rect().size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect().topLeft(), size), m_picture);
    painter.restore();
}

}  // namespace qv

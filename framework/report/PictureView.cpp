#include "framework/report/PictureView.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "framework/core/Format.h"
#include "framework/core/RegularFileRead.h"
#include "framework/core/Translation.h"
#include "framework/report/ReportError.h"

namespace qv {

namespace {

// A picture on a local disk reads in a blink; one on a stalled network mount would hold the
// window for good.
constexpr std::chrono::seconds PictureReadLimit{5};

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
    const TFileRead file = ReadRegularFileWithin(fileName, PictureReadLimit);
    switch (file.outcome) {
        case TFileReadOutcome::Read:
            break;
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
    QBuffer bytes;
    bytes.setData(file.bytes);
    QImageReader reader(&bytes);
    QImage picture = reader.read();
    if (picture.isNull()) {
        throw EReportError(
            Format(_("The picture \"%s\" cannot be loaded: %s"), {fileName, reader.errorString()}));
    }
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

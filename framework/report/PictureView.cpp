#include "framework/report/PictureView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/report/ReportError.h"

namespace qv {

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
    QImageReader reader(fileName);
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

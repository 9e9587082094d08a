#pragma once

#include <QImage>

#include "framework/report/ReportView.h"

namespace qv {

// A picture, drawn as large as it fits its box without losing its proportions, from the box's
// top-left corner.
class TPictureView : public TReportView {
public:
    TPictureView() = default;

    std::unique_ptr<TReportView> clone() const override;
    void paint(QPainter &painter) const override;

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }
    void clear() { m_picture = QImage(); }
    // Throws EReportError naming the file and the reason when it cannot be read whole (a PNG or
    // JPEG file cut short is refused rather than painted half grey). Only a regular file is read,
    // and only for a few seconds, so a pipe or a stalled mount cannot hold up the window; a file
    // larger than the image reader's allocation limit is refused from its size, unread. A
    // picture read lately whose file still has the same stamp (TFileStamp) is taken
    // as it was read. Windows metafiles (EMF, WMF) cannot be read on this system.
    void loadFromFile(const QString &fileName);

private:
    TPictureView(const TPictureView &) = default;

    QImage m_picture;
};

}  // namespace qv

#pragma once

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace qv::test {

// What zbar's reader finds in an image file: the text of each code, in the order it reports them.
inline QStringList ScanImageFile(const QString &path)
{
    QProcess zbar;
    // UPC-A and UPC-E are reported as themselves, not widened to EAN-13.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Supca.enable"),
                QStringLiteral("-Supce.enable"), path});
    if (!zbar.waitForFinished(30000))
        return {QStringLiteral("zbarimg did not finish")};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

inline QStringList ScanImage(const QImage &image)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("label.png"));
    if (!image.save(path))
        return {QStringLiteral("the image cannot be saved")};
    return ScanImageFile(path);
}

}  // namespace qv::test

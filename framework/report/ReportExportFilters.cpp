#include "framework/report/ReportExportFilters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>

#include "framework/core/AtomicFile.h"
#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/core/WorkProgress.h"
#include "framework/fileformats/GifImage.h"
#include "framework/fileformats/XlsWorkbook.h"
#include "framework/fileformats/XlsxTextSheet.h"
#include "framework/fileformats/ZipArchive.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportDataExports.h"
#include "framework/report/ReportDocumentExports.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportTextLayout.h"

namespace qv {

namespace {

// Pictures of the pages at the resolution of a screen: a report unit is a dot.
constexpr double PictureDpi = 96;

using TWriteFilter = std::function<bool(const TPreparedReport &report, const QString &path,
                                        QString &error, TWorkProgress &progress)>;

bool WritePdfFile(const TPreparedReport &report, const QString &path, QString &error,
                  TWorkProgress &progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ExportPdf(report, buffer, progress)) {
        if (!progress.stopped())
            error = _("The PDF file cannot be written.");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

// A filter whose whole file is made in memory from the report.
TWriteFilter InMemory(QByteArray (*contents)(const TPreparedReport &, TWorkProgress &))
{
    return [contents](const TPreparedReport &report, const QString &path, QString &error,
                      TWorkProgress &progress) {
        const QByteArray bytes = contents(report, progress);
        return !progress.stopped() && WriteFileAtomically(path, bytes, error);
    };
}

// A filter whose whole file is made in memory from the rows of the report's texts.
TWriteFilter FromRows(QByteArray (*contents)(const std::vector<QStringList> &, TWorkProgress &))
{
    return [contents](const TPreparedReport &report, const QString &path, QString &error,
                      TWorkProgress &progress) {
        const std::vector<QStringList> rows = LayOutReportTexts(report, progress).rows();
        if (progress.stopped())
            return false;
        const QByteArray bytes = contents(rows, progress);
        return !progress.stopped() && WriteFileAtomically(path, bytes, error);
    };
}

// Writes the file through a library that writes by name and stops when the progress says so;
// a stopped write has no failure to tell.
bool WriteByName(const QString &path, const TFileByNameWriter &writeFile, QString &error,
                 const TWorkProgress &progress)
{
    const bool written = WriteFileAtomically(path, writeFile, error);
    if (progress.stopped())
        error.clear();
    return written;
}

bool WriteXlsFile(const TPreparedReport &report, const QString &path, QString &error,
                  TWorkProgress &progress)
{
    const std::vector<QStringList> rows = LayOutReportTexts(report, progress).rows();
    TXlsWorkbook book;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (!progress.advance(TWorkProgress::TStep::Rows, qsizetype(row), qsizetype(rows.size())))
            return false;
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            if (int(row) >= TXlsWorkbook::MaxRows || column >= TXlsWorkbook::MaxColumns) {
                error = Format(_("An .xls sheet holds at most %d rows of %d columns."),
                               {TXlsWorkbook::MaxRows, TXlsWorkbook::MaxColumns});
                return false;
            }
            if (!book.writeText(int(row), int(column), rows[row][column])) {
                error = Format(_("A text of more than %d characters does not fit in an .xls cell."),
                               {TXlsWorkbook::MaxTextLength});
                return false;
            }
        }
    }
    return !progress.stopped() && WriteFileAtomically(
                                      path,
                                      [&](const QString &temporaryPath, QString &reason) {
                                          return book.save(temporaryPath, reason);
                                      },
                                      error);
}

bool WriteXlsxFile(const TPreparedReport &report, const QString &path, QString &error,
                   TWorkProgress &progress)
{
    const std::vector<QStringList> rows = LayOutReportTexts(report, progress).rows();
    return !progress.stopped() &&
           WriteByName(
               path,
               [&](const QString &temporaryPath, QString &reason) {
                   return WriteXlsxTextSheet(temporaryPath, rows, reason, progress);
               },
               error, progress);
}

QByteArray RtfOfReport(const TPreparedReport &report, TWorkProgress &progress)
{
    const TReportTextLayout layout = LayOutReportTexts(report, progress);
    return progress.stopped() ? QByteArray() : RtfDocument(report, layout, progress);
}

bool WriteDocxFile(const TPreparedReport &report, const QString &path, QString &error,
                   TWorkProgress &progress)
{
    const TReportTextLayout layout = LayOutReportTexts(report, progress);
    if (progress.stopped())
        return false;
    const std::vector<TZipEntry> package = DocxPackage(report, layout, progress);
    return !progress.stopped() &&
           WriteByName(
               path,
               [&](const QString &temporaryPath, QString &reason) {
                   return WriteZipArchive(temporaryPath, package, reason, progress);
               },
               error, progress);
}

QStringList PagePicturePaths(const QString &path, size_t pages)
{
    if (pages < 2)
        return {path};
    const QString suffix = QFileInfo(path).suffix();
    const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    QStringList paths;
    for (size_t page = 1; page <= pages; ++page)
        paths << stem + u'_' + QString::number(page) +
                     (suffix.isEmpty() ? QString() : u'.' + suffix);
    return paths;
}

// The page's picture in the format, as Qt writes it, or through giflib for GIF, which Qt only
// reads.
bool EncodePicture(const QImage &image, const QByteArray &format, QByteArray &bytes, QString &error)
{
    if (format == "gif") {
        bytes = GifImageData(image, error);
        return !bytes.isEmpty();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (writer.write(format == "png" ? image : image.convertToFormat(QImage::Format_RGB32)))
        return true;
    error = writer.errorString();
    return false;
}

// Where a page's picture waits, hidden beside its place, until every page's is written.
QString StagedPicturePath(const QString &path)
{
    const QFileInfo place(path);
    return place.dir().filePath(u'.' + place.fileName() + QStringLiteral(".part"));
}

// Puts the staged pictures in their places, each keeping the permissions of the file it replaces.
bool PlaceStagedPictures(const QStringList &staged, const QStringList &paths, QString &error)
{
    for (qsizetype page = 0; page < staged.size(); ++page) {
        if (QFileInfo::exists(paths[page]))
            QFile::setPermissions(staged[page], QFile::permissions(paths[page]));
        if (std::rename(QFile::encodeName(staged[page]).constData(),
                        QFile::encodeName(paths[page]).constData()) != 0) {
            error = QDir::toNativeSeparators(paths[page]) + QStringLiteral(": ") +
                    qt_error_string(errno);
            return false;
        }
    }
    return true;
}

// Each page's picture is staged beside its place, and all take their places once every one is
// written: a stop or a failure part-way leaves every file as it was.
TWriteFilter PagePictures(const QByteArray &format)
{
    return [format](const TPreparedReport &report, const QString &path, QString &error,
                    TWorkProgress &progress) {
        if (report.pages.empty()) {
            error = _("The report has no page.");
            return false;
        }
        const QStringList paths = PagePicturePaths(path, report.pages.size());
        QStringList staged;
        const auto written = [&] {
            for (size_t page = 0; page < report.pages.size(); ++page) {
                if (!progress.advance(TWorkProgress::TStep::Pages, qsizetype(page),
                                      qsizetype(report.pages.size())))
                    return false;
                QByteArray bytes;
                QString reason;
                if (!EncodePicture(RenderPageImage(report.pages[page], PictureDpi), format, bytes,
                                   reason)) {
                    error = Format(_("The picture of page %d cannot be made: %s"),
                                   {int(page) + 1, reason});
                    return false;
                }
                const QString &place = paths[qsizetype(page)];
                const QString stagedPath = StagedPicturePath(place);
                if (!WriteFileAtomically(stagedPath, bytes, error)) {
                    // The user knows the file by the name chosen.
                    error.replace(QDir::toNativeSeparators(stagedPath),
                                  QDir::toNativeSeparators(place));
                    return false;
                }
                staged << stagedPath;
            }
            return PlaceStagedPictures(staged, paths, error);
        }();
        // What was staged and not placed goes.
        for (const QString &file : staged) QFile::remove(file);
        return written;
    };
}

TReportExportFilter Filter(const char *key, const char *title, const char *suffix,
                           TWriteFilter write, bool filePerPage = false)
{
    return {QString::fromLatin1(key), QString::fromLatin1(title), QString::fromLatin1(suffix),
            std::move(write), filePerPage};
}

// GIF goes through giflib; the other formats through Qt, whose TIFF writer is a plugin that may
// not be installed: a format without its writer is not offered.
bool CanWritePictures(const QByteArray &format)
{
    return format == "gif" || QImageWriter::supportedImageFormats().contains(format);
}

TReportExportFilter PictureFilter(const char *key, const char *title, const char *suffix)
{
    return Filter(key, title, suffix, PagePictures(QByteArray(key)), true);
}

}  // namespace

const std::vector<TReportExportFilter> &ReportExportFilters()
{
    static const std::vector<TReportExportFilter> filters = [] {
        std::vector<TReportExportFilter> all = {
            Filter("pdf", N_("PDF file"), "pdf", WritePdfFile),
            Filter("html", N_("HTML file"), "html", InMemory(HtmlDocument)),
            Filter("xls", N_("Excel 97-2003 workbook"), "xls", WriteXlsFile),
            Filter("xlsx", N_("Excel workbook"), "xlsx", WriteXlsxFile),
            Filter("rtf", N_("RTF document"), "rtf", InMemory(RtfOfReport)),
            Filter("docx", N_("Word document"), "docx", WriteDocxFile),
            Filter("xml", N_("XML spreadsheet"), "xml", FromRows(XmlSpreadsheet)),
            Filter("csv", N_("CSV file"), "csv", FromRows(CsvText)),
            Filter("txt", N_("Text file"), "txt", FromRows(PlainText)),
        };
        const struct {
            const char *key;
            const char *title;
            const char *suffix;
        } pictures[] = {{"bmp", N_("BMP picture"), "bmp"},
                        {"jpeg", N_("JPEG picture"), "jpg"},
                        {"tiff", N_("TIFF picture"), "tif"},
                        {"gif", N_("GIF picture"), "gif"},
                        {"png", N_("PNG picture"), "png"}};
        for (const auto &picture : pictures)
            if (CanWritePictures(picture.key))
                all.push_back(PictureFilter(picture.key, picture.title, picture.suffix));
        return all;
    }();
    return filters;
}

const TReportExportFilter *FindReportExportFilter(const QString &key)
{
    for (const TReportExportFilter &filter : ReportExportFilters())
        if (filter.key == key)
            return &filter;
    return nullptr;
}

QStringList ReportExportPaths(const TReportExportFilter &filter, const TPreparedReport &report,
                              const QString &path)
{
    return filter.filePerPage ? PagePicturePaths(path, report.pages.size()) : QStringList{path};
}

}  // namespace qv

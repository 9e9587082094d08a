/*
 * Writes one PDF file to a device as it goes: the header on construction, then each page's content
 * and page object as writePage is called, then everything else in finish(). font() and image()
 * reserve object numbers up front under m_resourcesMutex; image bodies wait in m_pending until the
 * next page or finish, and fonts are written only in finish(), once every page has marked the
 * glyphs it used. write() keeps the byte position that writeObject records as each object's offset
 * for the cross-reference table. After a short write, m_failed latches and nothing more is
 * written. finish() must come after the last writePage.
 */
#include "framework/report/PdfDocument.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QTransform>

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "framework/report/PdfFont.h"
#include "framework/report/PdfSyntax.h"

namespace qv {

namespace {

// An indirect reference, always generation 0 here: 7 gives "7 0 R".
QByteArray Reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// Upper-case hexadecimal, zero-padded on the left to digits: Hex(0x3a, 4) is "003A".
// rightJustified does not truncate, so a wider value keeps all its digits.
QByteArray Hex(quint32 value, int digits)
{
    return QByteArray::number(value, 16).rightJustified(digits, '0').toUpper();
}

QByteArray Hex16(quint32 value)
{
    return Hex(value, 4);
}

// The UTF-16 of the character as the hexadecimal digits of a ToUnicode map.
QByteArray Utf16Hex(char32_t character)
{
    // A character of the Basic Multilingual Plane is one code unit. Any other becomes a surrogate
    // pair: for U+1F600, above is 0xF600, giving 0xD83D and 0xDE00, so "D83DDE00".
    if (character < 0x10000)
        return Hex16(character);
    const char32_t above = character - 0x10000;
    return Hex16(0xd800 + (above >> 10)) + Hex16(0xdc00 + (above & 0x3ff));
}

// The characters the codes of a text show, for text extraction and copying: codes of two bytes
// (glyph ids) or of one (a simple font's).
QByteArray ToUnicodeMap(const std::vector<std::pair<quint16, char32_t>> &glyphs, int codeBytes)
{
    const int digits = 2 * codeBytes;
    // The code space covers every code of the given width, e.g. "<0000> <FFFF>" for two bytes.
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<" +
        Hex(0, digits) + "> <" + QByteArray(digits, 'F') + ">\nendcodespacerange\n";
    constexpr size_t Block = 100;  // entries a bfchar section may hold
    // The entries go in sections of at most Block: 250 glyphs make sections of 100, 100 and 50.
    for (size_t from = 0; from < glyphs.size(); from += Block) {
        const size_t to = std::min(glyphs.size(), from + Block);
        map += QByteArray::number(qulonglong(to - from)) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i)
            map += '<' + Hex(glyphs[i].first, digits) + "> <" + Utf16Hex(glyphs[i].second) + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// The widths of the used glyphs, consecutive ids in one run: "3 [556 556] 9 [278]".
QByteArray WidthsArray(const TPdfFont &font,
                       const std::vector<std::pair<quint16, char32_t>> &glyphs)
{
    QByteArray widths = "[";
    // Starting at -2 makes the first glyph, even glyph 0, open a run. Runs merge only when ids
    // rise by one, so the list is expected in ascending order, as usedGlyphs() gives it.
    int previous = -2;
    for (const auto &[glyph, character] : glyphs) {
        if (glyph != previous + 1) {
            if (previous >= 0)
                widths += "] ";
            widths += QByteArray::number(glyph) + " [";
        } else {
            widths += ' ';
        }
        widths += PdfNumber(font.advance(glyph));
        previous = glyph;
    }
    // Closes the last run; with no glyphs the result is "[]".
    if (previous >= 0)
        widths += ']';
    return widths + ']';
}

// Six capitals that tell the subsets of one document apart, as PDF names a subset font.
QByteArray SubsetTag(int index)
{
    // The index is written in base 26 into the last four letters, least significant last: 0 gives
    // "QVAAAA", 27 gives "QVAABB".
    QByteArray tag = "QVAAAA";
    for (int i = 5; i >= 2 && index > 0; --i, index /= 26) tag[i] = char('A' + index % 26);
    return tag;
}

// Point size is not part of the key, so every size of one face shares a single embedded font and
// its used-glyph record.
QByteArray FontKey(const QFont &font)
{
    return font.family().toUtf8() + '|' + QByteArray::number(font.weight()) + '|' +
           QByteArray::number(int(font.style())) + '|' + QByteArray::number(font.stretch());
}

}  // namespace

// One entry per distinct FontKey, kept in m_fonts in the order first asked for; that position also
// picks the subset tag.
struct TPdfDocument::TFont {
    QByteArray key;
    std::unique_ptr<TPdfFont> font;  // null when it cannot be embedded
    int object = 0;
};

// The header is the first write, so m_position counts from the file's start.
TPdfDocument::TPdfDocument(QIODevice &device) : m_device(device)
{
    write(QByteArrayLiteral("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"));
}

TPdfDocument::~TPdfDocument() = default;

// compressBound gives zlib's worst-case size; the buffer is then cut to what compress2 produced.
// On failure the result is empty, which writeStream treats as failure when the input was not
// empty.
QByteArray TPdfDocument::compress(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray compressed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(compressed.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                  Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    compressed.truncate(qsizetype(size));
    return compressed;
}

// Once m_failed is set, later writes are dropped, so m_position stays at the last byte that was
// written.
void TPdfDocument::write(const QByteArray &bytes)
{
    if (m_failed)
        return;
    if (m_device.write(bytes) != bytes.size()) {
        m_failed = true;
        return;
    }
    m_position += bytes.size();
}

// Numbers not written yet hold -1, which finish() treats as a missing object. The offset is taken
// before the write, so it points at "N 0 obj".
void TPdfDocument::writeObject(int number, const QByteArray &body)
{
    if (size_t(number) >= m_offsets.size())
        m_offsets.resize(size_t(number) + 1, -1);
    m_offsets[size_t(number)] = m_position;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void TPdfDocument::writeStream(int number, const QByteArray &dictionaryEntries,
                               const QByteArray &data)
{
    // A compression failure marks the whole document as failed instead of writing a broken stream.
    const QByteArray compressed = compress(data);
    if (compressed.isEmpty() && !data.isEmpty()) {
        m_failed = true;
        return;
    }
    writeObject(number, "<< " + dictionaryEntries + " /Length " +
                            QByteArray::number(compressed.size()) +
                            " /Filter /FlateDecode >>\nstream\n" + compressed + "\nendstream");
}

// A font that cannot be embedded is also cached, with a null font and object 0, so later calls do
// not try again. The object number of one that can be embedded is reserved now, but its object is
// written only in finish().
TPdfDocument::TFontEntry TPdfDocument::font(const QFont &font)
{
    const QByteArray key = FontKey(font);
    const std::lock_guard lock(m_resourcesMutex);
    for (const std::unique_ptr<TFont> &known : m_fonts) {
        if (known->key == key)
            return {known->font.get(), known->object};
    }
    auto added = std::make_unique<TFont>();
    added->key = key;
    added->font = TPdfFont::fromFont(font);
    if (added->font)
        added->object = newObject();
    m_fonts.push_back(std::move(added));
    return {m_fonts.back()->font.get(), m_fonts.back()->object};
}

// Images are matched by QImage::cacheKey. The object number is returned at once; the finished
// stream object waits in m_pending and goes out before the next page or in finish().
int TPdfDocument::image(const QImage &image)
{
    const std::unique_lock lock(m_resourcesMutex);
    const qint64 key = image.cacheKey();
    for (const auto &[known, object] : m_images) {
        if (known == key)
            return object;
    }
    const int object = newObject();
    m_images.emplace_back(key, object);

    // Only width × 3 bytes are copied from each scan line, which leaves out any padding at the
    // line ends.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(rgb.width()) * 3 * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    QByteArray entries =
        "/Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height " +
        QByteArray::number(image.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    // The alpha channel becomes a separate grey image object that the colour image names as its
    // /SMask; both are queued here.
    if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        QByteArray coverage;
        coverage.reserve(qsizetype(alpha.width()) * alpha.height());
        for (int y = 0; y < alpha.height(); ++y)
            coverage.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
        const int mask = newObject();
        entries += " /SMask " + Reference(mask);
        const QByteArray data = compress(coverage);
        m_pending.push_back(
            {mask, "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) +
                       " /Height " + QByteArray::number(image.height()) +
                       " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                       QByteArray::number(data.size()) + " /Filter /FlateDecode >>\nstream\n" +
                       data + "\nendstream"});
    }
    const QByteArray data = compress(pixels);
    m_pending.push_back({object, "<< " + entries + " /Length " + QByteArray::number(data.size()) +
                                     " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream"});
    return object;
}

// The queue is swapped out under the lock and written without it, so images added meanwhile wait
// for the next call.
void TPdfDocument::writePendingObjects()
{
    std::vector<TPendingObject> pending;
    {
        const std::lock_guard lock(m_resourcesMutex);
        pending.swap(m_pending);
    }
    for (const TPendingObject &object : pending) writeObject(object.number, object.body);
}

void TPdfDocument::writePage(const TPdfPageContent &page)
{
    // Pending images go out first, so any image this page names is in the file by the time the
    // page is.
    writePendingObjects();
    const int content = newObject();
    // page.content is compressed by its producer, so it is written as is with /FlateDecode instead
    // of going through writeStream.
    writeObject(content, "<< /Length " + QByteArray::number(page.content.size()) +
                             " /Filter /FlateDecode >>\nstream\n" + page.content + "\nendstream");
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageC]";
    if (!page.fonts.empty()) {
        resources += " /Font <<";
        // Resource names use the object number itself (/F12, /Im15), the same names the content
        // uses.
        for (const int font : page.fonts)
            resources += " /F" + QByteArray::number(font) + ' ' + Reference(font);
        resources += " >>";
    }
    if (!page.images.empty()) {
        resources += " /XObject <<";
        for (const int image : page.images)
            resources += " /Im" + QByteArray::number(image) + ' ' + Reference(image);
        resources += " >>";
    }
    resources += " >>";
    const int number = newObject();
    // The parent is always object 2, the page tree that finish() writes.
    writeObject(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                            PdfNumber(page.sizeInPoints.width()) + ' ' +
                            PdfNumber(page.sizeInPoints.height()) + "] /Resources " + resources +
                            " /Contents " + Reference(content) + " >>");
    m_pages.push_back(number);
}

// Writes a Type 0 font with Identity-H, so a page's two-byte codes are glyph ids. Besides the Type
// 0 object reserved in font(), it writes four more: the font program, its descriptor, the CID font
// and the ToUnicode map.
void TPdfDocument::writeFont(const TFont &entry, int index)
{
    const TPdfFont &font = *entry.font;
    if (font.kind() == TPdfFont::TKind::Outlines) {
        writeOutlineFont(font, entry.object);
        return;
    }
    const std::vector<std::pair<quint16, char32_t>> glyphs = font.usedGlyphs();
    // A TrueType font is cut down to the glyphs used, and its name says so with a tag; a font
    // with CFF outlines goes in whole.
    const bool trueType = font.kind() == TPdfFont::TKind::TrueType;
    const QByteArray name =
        (trueType ? SubsetTag(index) + '+' : QByteArray()) + font.postScriptName().toLatin1();
    const QByteArray program = font.program();
    const int file = newObject();
    const int descriptor = newObject();
    const int cidFont = newObject();
    const int toUnicode = newObject();
    writeStream(file,
                trueType ? "/Length1 " + QByteArray::number(program.size())
                         : QByteArrayLiteral("/Subtype /OpenType"),
                program);
    const TPdfFont::Metrics &metrics = font.metrics();
    // Symbolic: the glyphs are reached by id, not through a standard encoding.
    int flags = 4;
    // Fixed pitch adds 1 and a nonzero italic angle adds 64, so a monospaced italic font has flags
    // 69.
    if (metrics.fixedPitch)
        flags |= 1;
    if (metrics.italicAngle != 0)
        flags |= 64;
    writeObject(descriptor,
                "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
                    QByteArray::number(flags) + " /FontBBox [" +
                    QByteArray::number(metrics.box[0]) + ' ' + QByteArray::number(metrics.box[1]) +
                    ' ' + QByteArray::number(metrics.box[2]) + ' ' +
                    QByteArray::number(metrics.box[3]) + "] /ItalicAngle " +
                    QByteArray::number(metrics.italicAngle) + " /Ascent " +
                    QByteArray::number(metrics.ascent) + " /Descent " +
                    QByteArray::number(metrics.descent) + " /CapHeight " +
                    QByteArray::number(metrics.capHeight) + " /StemV 80 " +
                    (trueType ? "/FontFile2 " : "/FontFile3 ") + Reference(file) + " >>");
    // For TrueType, CIDToGIDMap Identity makes CIDs equal glyph ids. /DW 0 gives glyphs missing
    // from /W no width.
    writeObject(cidFont, "<< /Type /Font /Subtype " +
                             (trueType ? QByteArrayLiteral("/CIDFontType2 /CIDToGIDMap /Identity")
                                       : QByteArrayLiteral("/CIDFontType0")) +
                             " /BaseFont /" + name +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                             "/Supplement 0 >> /FontDescriptor " +
                             Reference(descriptor) + " /DW 0 /W " + WidthsArray(font, glyphs) +
                             " >>");
    writeStream(toUnicode, QByteArray(), ToUnicodeMap(glyphs, 2));
    writeObject(entry.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                  " /Encoding /Identity-H /DescendantFonts [" + Reference(cidFont) +
                                  "] /ToUnicode " + Reference(toUnicode) + " >>");
}

// A Type 3 font: each glyph a little content stream filling its outline.
void TPdfDocument::writeOutlineFont(const TPdfFont &font, int object)
{
    const std::vector<TPdfFont::TOutline> outlines = font.outlines();
    QByteArray procedures;
    QByteArray names;
    QByteArray widths;
    std::vector<std::pair<quint16, char32_t>> characters;
    for (size_t i = 0; i < outlines.size(); ++i) {
        const TPdfFont::TOutline &outline = outlines[i];
        const QByteArray name = "/g" + QByteArray::number(qulonglong(i + 1));
        const QByteArray advance = PdfNumber(font.advance(outline.glyph));
        // "d0" sets the glyph's advance only; the path is mirrored vertically because
        // QPainterPath's y axis runs down.
        QByteArray glyph = advance + " 0 d0\n";
        // Glyph space runs up.
        AppendPdfPath(glyph, QTransform(1, 0, 0, -1, 0, 0).map(outline.path));
        // An empty outline, such as a space, draws nothing and only moves the pen by its advance.
        glyph += outline.path.isEmpty() ? "\n" : "f\n";
        const int procedure = newObject();
        writeStream(procedure, QByteArray(), glyph);
        procedures += name + ' ' + Reference(procedure) + ' ';
        names += name + ' ';
        widths += advance + ' ';
        characters.emplace_back(quint16(i + 1), outline.character);
    }
    const int toUnicode = newObject();
    writeStream(toUnicode, QByteArray(), ToUnicodeMap(characters, 1));
    const TPdfFont::Metrics &metrics = font.metrics();
    // /Differences starting at 1 maps codes 1..n to /g1../gn. With no outlines, LastChar 1 and a
    // single 0 width keep /Widths one entry long, as FirstChar..LastChar asks.
    writeObject(object,
                "<< /Type /Font /Subtype /Type3 /FontBBox [" + QByteArray::number(metrics.box[0]) +
                    ' ' + QByteArray::number(metrics.box[1]) + ' ' +
                    QByteArray::number(metrics.box[2]) + ' ' + QByteArray::number(metrics.box[3]) +
                    "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + procedures +
                    ">> /Encoding << /Type /Encoding /Differences [1 " + names +
                    "] >> /FirstChar 1 /LastChar " +
                    QByteArray::number(std::max<qulonglong>(1, outlines.size())) + " /Widths [" +
                    (outlines.empty() ? QByteArrayLiteral("0") : widths.trimmed()) +
                    "] /ToUnicode " + Reference(toUnicode) + " /Resources << >> >>");
}

bool TPdfDocument::finish()
{
    writePendingObjects();
    // Fonts come after every page, so each subset holds all the glyphs any page used. A font that
    // could not be embedded has no object to write.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i]->font)
            writeFont(*m_fonts[i], int(i));
    }
    QByteArray kids;
    for (const int page : m_pages) kids += Reference(page) + ' ';
    // The page tree lists the pages in the order writePage wrote them.
    writeObject(2, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                       QByteArray::number(qsizetype(m_pages.size())) + " >>");
    writeObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const int info = newObject();
    writeObject(info, "<< /Creator (Quorvel) /Producer (Quorvel) /CreationDate (D:" +
                          QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmss").toLatin1() +
                          "Z) >>");

    // The cross-reference table starts here; startxref points at this offset.
    const qint64 xref = m_position;
    // m_nextObject is the first number not handed out, so the table covers objects 0 to count - 1,
    // with object 0 as the head of the free list.
    const int count = m_nextObject;
    QByteArray table = "xref\n0 " + QByteArray::number(count) + "\n0000000000 65535 f \n";
    for (int number = 1; number < count; ++number) {
        const qint64 offset = size_t(number) < m_offsets.size() ? m_offsets[size_t(number)] : -1;
        if (offset < 0) {
            // Only a failed write leaves an object out.
            m_failed = true;
            break;
        }
        // Each entry is a 10-digit offset, generation 00000 and "n", 20 bytes with " \n".
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(count) + " /Root 1 0 R /Info " +
          Reference(info) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    // Only a file device is flushed here; a flush failure also makes finish() return false.
    if (auto *file = qobject_cast<QFileDevice *>(&m_device); file && !file->flush())
        m_failed = true;
    return !m_failed;
}

}  // namespace qv

/*
 * Writes Qt painting into the content stream of one PDF page. The page device gives a QPainter its
 * engine, and the engine turns rectangles, lines, paths, images and text into PDF operators in a
 * byte buffer. takePage compresses that buffer into the page along with the image and font objects
 * the page refers to, so each page runs startPage, then painting, then takePage. The engine
 * remembers the colours, line settings and font it last wrote so that repeats are skipped, and
 * forgets them whenever a Q restores the graphics state. Clips are gathered in page points and
 * written only before the next drawing. Text goes out as glyph codes of the document's embedded
 * fonts when every character has its own glyph, and as filled outlines otherwise; drawTextLine
 * lets report code write a line directly through the engine.
 */
#include "framework/report/PdfPaintEngine.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <climits>
#include <cmath>
#include <optional>

#include "framework/report/PdfFont.h"
#include "framework/report/PdfSyntax.h"
#include "framework/report/ReportFont.h"

namespace qv {

namespace {

// Page units are points, so the device reports 72 dots per inch and one painter unit is one point.
constexpr int PointsPerInch = 72;

// Each value is followed by one space, so an operator name can be appended straight after the
// numbers.
void AppendNumbers(QByteArray &out, std::initializer_list<double> values)
{
    for (const double value : values) {
        AppendPdfNumber(out, value);
        out.append(' ');
    }
}

// Writes the code as upper-case hex: four digits for two-byte codes, otherwise only the low two,
// so code 0x41 gives "0041" or "41" and any higher bits are dropped.
void AppendHexCode(QByteArray &out, quint16 code, bool twoBytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char text[4] = {Digits[code >> 12], Digits[(code >> 8) & 15], Digits[(code >> 4) & 15],
                          Digits[code & 15]};
    if (twoBytes)
        out.append(text, 4);
    else
        out.append(text + 2, 2);
}

}  // namespace

class TPdfPaintEngine : public QPaintEngine {
public:
    // The features declared tell QPainter not to emulate transformed primitives, transformed
    // pixmaps or paths; they arrive untransformed, and the matrix comes through updateState.
    explicit TPdfPaintEngine(TPdfDocument &document)
        : QPaintEngine(PrimitiveTransform | PixmapTransform | PainterPaths | Antialiasing |
                       PaintOutsidePaintEvent),
          m_document(document)
    {
    }

    // Resets all per-page state, because a new content stream starts in the default graphics
    // state. The first cm (1 0 0 -1 0 h) maps painter (x, y) to (x, h - y): on an 842-point page
    // the painter's top-left (0, 0) lands at PDF (0, 842).
    void startPage(const QSizeF &size)
    {
        m_page = TPdfPageContent();
        m_page.sizeInPoints = size;
        m_content.clear();
        // PDF's y runs up from the bottom; the painter's runs down from the top.
        m_content += "1 0 0 -1 0 ";
        AppendPdfNumber(m_content, size.height());
        m_content += " cm\n";
        m_clips.clear();
        m_clipEnabled = false;
        m_clipOpen = false;
        m_clipChanged = false;
        forgetWrittenState();
    }

    TPdfPageContent takePage()
    {
        // Closes the q opened for a clip so the stream's q/Q pairs balance.
        if (m_clipOpen)
            m_content += "Q\n";
        m_clipOpen = false;
        m_page.content = TPdfDocument::compress(m_content);
        // m_page is moved out, so startPage must run before the next page is painted.
        return std::move(m_page);
    }

    // The page's life is governed by startPage and takePage, so begin and end accept any device.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Pen, brush and matrix are only stored here. Clip changes are marked and written before the
    // next drawing by updateClip, and a clip region is turned into a path first.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_matrix = state.transform();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if (dirty & DirtyClipEnabled) {
            m_clipEnabled = state.isClipEnabled();
            m_clipChanged = true;
        }
        if (dirty & DirtyClipPath)
            clip(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            clip(path, state.clipOperation());
        }
    }

    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    void drawRects(const QRectF *rects, int count) override
    {
        // PDF's re draws only axis-aligned rectangles, so under rotation, shear or perspective
        // each rectangle goes through drawPath instead.
        if (!m_matrix.isAffine() || m_matrix.type() > QTransform::TxScale) {
            for (int i = 0; i < count; ++i) {
                QPainterPath path;
                path.addRect(rects[i]);
                drawPath(path);
            }
            return;
        }
        const bool fills = setFill(m_brush);
        const bool strokes = setStroke();
        if (!fills && !strokes)
            return;
        // All the rectangles form one path that is painted once, with the winding rule.
        for (int i = 0; i < count; ++i) {
            const QRectF rect = m_matrix.mapRect(rects[i]);
            AppendNumbers(m_content, {rect.x(), rect.y(), rect.width(), rect.height()});
            m_content += "re\n";
        }
        paint(fills, strokes, Qt::WindingFill);
    }

    void drawLines(const QLineF *lines, int count) override
    {
        // Lines are only stroked, never filled; all of them form one path ending in a single S.
        if (!setStroke())
            return;
        for (int i = 0; i < count; ++i) {
            const QPointF from = m_matrix.map(lines[i].p1());
            const QPointF to = m_matrix.map(lines[i].p2());
            AppendNumbers(m_content, {from.x(), from.y()});
            m_content += "m ";
            AppendNumbers(m_content, {to.x(), to.y()});
            m_content += "l\n";
        }
        m_content += "S\n";
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // Fewer than two points draw nothing.
        if (count < 2)
            return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i) path.lineTo(points[i]);
        if (mode != PolylineMode)
            path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        const QBrush brush = m_brush;
        // A polyline stays open and unfilled: the brush is cleared for the call and restored
        // afterwards.
        if (mode == PolylineMode)
            m_brush = Qt::NoBrush;
        drawPath(path);
        m_brush = brush;
    }

    void drawPath(const QPainterPath &path) override
    {
        const bool fills = setFill(m_brush);
        const bool strokes = setStroke();
        if (!fills && !strokes)
            return;
        // Paths are mapped to page points here, so the stream's matrix stays the page flip outside
        // the q/Q of images and the Tm of text.
        AppendPdfPath(m_content, m_matrix.map(path));
        paint(fills, strokes, path.fillRule());
    }

    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags) override
    {
        if (image.isNull() || target.isEmpty())
            return;
        // The source rectangle is rounded outward and cut to the image's bounds; the image is
        // copied only when that leaves less than all of it.
        const QRect whole = source.toAlignedRect() & image.rect();
        const int object = m_document.image(whole == image.rect() ? image : image.copy(whole));
        // Each image object is listed once in the page's resources.
        use(m_page.images, object);
        // Any pending clip is written before the q, so it is not lost when this image's Q restores
        // the state.
        updateClip();
        // An image fills the unit square, its first row at the top.
        const QTransform place =
            QTransform(target.width(), 0, 0, -target.height(), target.x(), target.bottom()) *
            m_matrix;
        m_content += "q ";
        AppendNumbers(m_content,
                      {place.m11(), place.m12(), place.m21(), place.m22(), place.dx(), place.dy()});
        m_content += "cm /Im" + QByteArray::number(object) + " Do Q\n";
    }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QFont font = item.font();
        // The painter's font is made for this device, on which a point is a unit.
        const double em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        const QString text = item.text();
        if (!writeText(at, text, fontEntry(font), em)) {
            // Drawn as outlines: the shapes stay exact where the text cannot be written.
            QPainterPath outlines;
            outlines.addText(at, font, text);
            const QPen pen = m_pen;
            const QBrush brush = m_brush;
            // The outlines are filled with the pen's brush and not stroked, the way text is
            // painted; pen and brush are restored afterwards.
            m_brush = pen.brush();
            m_pen = Qt::NoPen;
            drawPath(outlines);
            m_pen = pen;
            m_brush = brush;
        }
    }

    // The document's font, kept at hand: the document's is shared by every thread.
    TPdfDocument::TFontEntry fontEntry(const QFont &font)
    {
        // A linear search over at most 16 entries. When the list is full the oldest entry is
        // dropped, so the shared document is asked again only for fonts not seen lately.
        for (const auto &[known, entry] : m_fonts) {
            if (known == font)
                return entry;
        }
        if (m_fonts.size() >= 16)
            m_fonts.erase(m_fonts.begin());
        m_fonts.emplace_back(font, m_document.font(font));
        return m_fonts.back().second;
    }

    // A text's font as this page writes it, with its size in the painter's units.
    struct TTextFont {
        // The report font is the cache key, and em is the size, in painter units, that Tf is
        // written with.
        TReportFont font;
        TPdfDocument::TFontEntry entry;
        double em = 0;
    };

    const TTextFont &textFont(const TReportFont &font, const QPaintDevice &device)
    {
        // Works like fontEntry's cache, keyed by report font. The returned reference holds only
        // until the next insertion, which may erase an entry or reallocate the vector.
        for (const TTextFont &known : m_textFonts) {
            if (known.font == font)
                return known;
        }
        const QFont paintFont = font.paintFont(device);
        const double em =
            paintFont.pixelSize() > 0 ? paintFont.pixelSize() : paintFont.pointSizeF();
        if (m_textFonts.size() >= 16)
            m_textFonts.erase(m_textFonts.begin());
        m_textFonts.push_back({font, fontEntry(paintFont), em});
        return m_textFonts.back();
    }

    // Writes the text as one show of its glyphs; false when the font cannot show it so.
    bool writeText(const QPointF &at, const QString &text, const TPdfDocument::TFontEntry &entry,
                   double em)
    {
        // Encoding runs first, so nothing is written when any character fails and the caller can
        // draw the text another way.
        if (!encode(text, entry))
            return false;
        show(at, entry, em);
        return true;
    }

private:
    // The codes of the text's glyphs; false when the font lacks one of them or the text needs
    // shaping.
    bool encode(const QString &text, const TPdfDocument::TFontEntry &entry)
    {
        // A font whose entry has no embedded font cannot be written as text.
        if (!entry.font)
            return false;
        m_codes.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t character = text[i].unicode();
            // A surrogate pair is joined into one character. A lone surrogate goes on as itself
            // and is judged by PrintsLetterByLetter and the glyph lookup.
            if (QChar::isHighSurrogate(character) && i + 1 < text.size() &&
                text[i + 1].isLowSurrogate()) {
                character = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            // A text show without shaping writes only what prints letter by letter.
            if (!PrintsLetterByLetter(character))
                return false;
            const quint16 glyph = entry.font->glyph(character);
            // Glyph 0 is the font's missing glyph, so a character without its own glyph fails the
            // text rather than showing it.
            const int code = glyph != 0 ? entry.font->use(glyph, character) : -1;
            if (code < 0)
                return false;
            m_codes.push_back(quint16(code));
        }
        return true;
    }

    // Shows the encoded glyphs.
    void show(const QPointF &at, const TPdfDocument::TFontEntry &entry, double em)
    {
        // Text is painted with the pen's colour, so no pen or a fully transparent pen shows
        // nothing; setFillColor also writes any pending clip before BT.
        if (m_codes.empty() || m_pen.style() == Qt::NoPen || !setFillColor(m_pen.color()))
            return;
        use(m_page.fonts, entry.object);
        m_content += "BT ";
        // Tf is written only when the font or size differs from the last one; forgetWrittenState
        // clears these after each Q.
        if (entry.object != m_writtenFont || em != m_writtenFontSize) {
            m_content += "/F" + QByteArray::number(entry.object) + ' ';
            AppendPdfNumber(m_content, em);
            m_content += " Tf ";
            m_writtenFont = entry.object;
            m_writtenFontSize = em;
        }
        // The text's y runs up; the painter's runs down.
        const QPointF origin = m_matrix.map(at);
        // Glyphs are drawn with y running up, but the page matrix flips y, so negating the painter
        // matrix's y column undoes the flip for the glyphs; an identity painter matrix gives 1 0 0
        // -1 x y Tm.
        AppendNumbers(m_content, {m_matrix.m11(), m_matrix.m12(), -m_matrix.m21(), -m_matrix.m22(),
                                  origin.x(), origin.y()});
        m_content += "Tm <";
        // Outline fonts use one-byte codes, the other kinds two.
        const bool twoBytes = entry.font->codeBytes() == 2;
        for (const quint16 code : m_codes) AppendHexCode(m_content, code, twoBytes);
        m_content += "> Tj ET\n";
    }

private:
    void clip(const QPainterPath &path, Qt::ClipOperation operation)
    {
        m_clipChanged = true;
        // NoClip drops every clip; ReplaceClip starts a new list; any other operation adds a path
        // that narrows the ones before.
        if (operation == Qt::NoClip) {
            m_clips.clear();
            m_clipEnabled = false;
            return;
        }
        if (operation == Qt::ReplaceClip)
            m_clips.clear();
        // Each path is mapped with the matrix current now, so later transformations do not move
        // it.
        m_clips.push_back(m_matrix.map(path));
        m_clipEnabled = true;
    }

    // A clip in PDF only ever narrows the graphics state; to widen it again the state saved
    // before it is restored, and with it the colours and line settings written since.
    void updateClip()
    {
        if (!m_clipChanged)
            return;
        m_clipChanged = false;
        // The previous clip's Q restores the colours and line settings saved with its q, so the
        // remembered values are dropped as well.
        if (m_clipOpen) {
            m_content += "Q\n";
            m_clipOpen = false;
            forgetWrittenState();
        }
        if (!m_clipEnabled || m_clips.empty())
            return;
        // All the clips are written after one q, and each W narrows the clip left by the one
        // before.
        m_content += "q\n";
        m_clipOpen = true;
        for (const QPainterPath &path : m_clips) {
            if (path.isEmpty())
                m_content += "0 0 0 0 re";
            else
                AppendPdfPath(m_content, path);
            // W or W* follows the path's fill rule, and n ends the path without painting it.
            m_content += path.fillRule() == Qt::OddEvenFill ? " W* n\n" : " W n\n";
        }
    }

    // The reset values match no real setting, so the next drawing writes its state in full; -1
    // matches none of the cap or join codes 0 to 2.
    void forgetWrittenState()
    {
        m_writtenFill.reset();
        m_writtenStroke.reset();
        m_writtenWidth.reset();
        m_writtenCap = -1;
        m_writtenJoin = -1;
        m_writtenDashed = false;
        m_writtenFont = 0;
        m_writtenFontSize = 0;
    }

    bool setFillColor(const QColor &color)
    {
        updateClip();
        // A colour with zero alpha paints nothing. Any other alpha is dropped and the colour is
        // written opaque.
        if (color.alpha() == 0)
            return false;
        const QRgb rgb = color.rgb();
        if (m_writtenFill != rgb) {
            // Channels are written as fractions of 255, so red 255, green 0, blue 0 gives 1 0 0
            // rg.
            AppendNumbers(m_content, {qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
            m_content += "rg\n";
            m_writtenFill = rgb;
        }
        return true;
    }

    bool setFill(const QBrush &brush)
    {
        // Only the brush's colour is used, so a gradient or texture brush paints in its single
        // colour.
        return brush.style() != Qt::NoBrush && setFillColor(brush.color());
    }

    bool setStroke()
    {
        updateClip();
        if (m_pen.style() == Qt::NoPen || m_pen.brush().style() == Qt::NoBrush ||
            m_pen.color().alpha() == 0)
            return false;
        const QRgb rgb = m_pen.color().rgb();
        if (m_writtenStroke != rgb) {
            AppendNumbers(m_content, {qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
            m_content += "RG\n";
            m_writtenStroke = rgb;
        }
        // The width is scaled by the square root of the matrix's area scale: a matrix scaling x by
        // 2 and y by 3 gives about 2.45 times the width. A cosmetic pen keeps its width.
        const double scale = std::sqrt(std::abs(m_matrix.determinant()));
        const double width = m_pen.isCosmetic() ? m_pen.widthF() : m_pen.widthF() * scale;
        if (m_writtenWidth != width) {
            AppendPdfNumber(m_content, width);
            m_content += " w\n";
            m_writtenWidth = width;
        }
        // Round cap maps to PDF cap 1 and square cap to 2; every other cap is written as butt, 0.
        const int cap = m_pen.capStyle() == Qt::RoundCap    ? 1
                        : m_pen.capStyle() == Qt::SquareCap ? 2
                                                            : 0;
        if (cap != m_writtenCap) {
            m_content += QByteArray::number(cap) + " J\n";
            m_writtenCap = cap;
        }
        // Round join maps to PDF join 1 and bevel to 2; every other join is written as miter, 0.
        const int join = m_pen.joinStyle() == Qt::RoundJoin   ? 1
                         : m_pen.joinStyle() == Qt::BevelJoin ? 2
                                                              : 0;
        if (join != m_writtenJoin) {
            m_content += QByteArray::number(join) + " j\n";
            m_writtenJoin = join;
        }
        const bool dashed = m_pen.style() != Qt::SolidLine;
        // A dash array is written for each dashed stroke. After a dashed stroke, one empty array
        // turns the line solid again.
        if (dashed || m_writtenDashed) {
            m_content += '[';
            if (dashed) {
                // Qt's dashes are in pen widths.
                const double unit = width > 0 ? width : 1;
                for (const qreal length : m_pen.dashPattern())
                    AppendNumbers(m_content, {length * unit});
            }
            m_content += "] 0 d\n";
            m_writtenDashed = dashed;
        }
        return true;
    }

    void paint(bool fills, bool strokes, Qt::FillRule rule)
    {
        // Operators used: B or B* fill and stroke, f or f* only fill, and S only strokes.
        const bool evenOdd = rule == Qt::OddEvenFill;
        if (fills && strokes)
            m_content += evenOdd ? "B*\n" : "B\n";
        else if (fills)
            m_content += evenOdd ? "f*\n" : "f\n";
        else
            m_content += "S\n";
    }

    static void use(std::vector<int> &objects, int object)
    {
        if (std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }

    TPdfDocument &m_document;
    TPdfPageContent m_page;
    QByteArray m_content;
    QTransform m_matrix;
    QPen m_pen;
    QBrush m_brush;
    // These are the page's clip state: m_clipOpen tells whether a q for a clip is still open, and
    // m_clipChanged whether the clip must be written again.
    std::vector<QPainterPath> m_clips;  // in page points, each narrowing the one before
    bool m_clipEnabled = false;
    bool m_clipOpen = false;
    bool m_clipChanged = false;
    // The values the stream last set; nullopt means none is known since the last reset.
    std::optional<QRgb> m_writtenFill;
    std::optional<QRgb> m_writtenStroke;
    std::optional<double> m_writtenWidth;
    int m_writtenCap = -1;
    int m_writtenJoin = -1;
    bool m_writtenDashed = false;
    int m_writtenFont = 0;
    double m_writtenFontSize = 0;
    // Small caches of at most 16 fonts each, kept for the life of the engine.
    std::vector<TTextFont> m_textFonts;
    std::vector<std::pair<QFont, TPdfDocument::TFontEntry>> m_fonts;
    // The codes of the text encoded last.
    std::vector<quint16> m_codes;
};

// The device owns its engine for as long as the device lives.
TPdfPageDevice::TPdfPageDevice(TPdfDocument &document)
    : m_engine(std::make_unique<TPdfPaintEngine>(document))
{
}

TPdfPageDevice::~TPdfPageDevice() = default;

void TPdfPageDevice::startPage(const QSizeF &sizeInPoints)
{
    // The size is kept so that metric can report it.
    m_size = sizeInPoints;
    m_engine->startPage(sizeInPoints);
}

TPdfPageContent TPdfPageDevice::takePage()
{
    return m_engine->takePage();
}

QPaintEngine *TPdfPageDevice::paintEngine() const
{
    return m_engine.get();
}

TPdfPaintEngine *TPdfPageDevice::textEngine(QPainter &painter, const TReportFont &font)
{
    const auto *device = dynamic_cast<const TPdfPageDevice *>(painter.device());
    // Only a painter on a page device gets the engine. Underlined or struck-out text is refused,
    // since the glyph show writes no lines.
    if (!device || font.underline || font.strikeOut)
        return nullptr;
    // The painter hands its pen, transformation and clip to the engine only at its next drawing.
    device->m_engine->syncState();
    return device->m_engine.get();
}

bool TPdfPageDevice::drawTextLine(QPainter &painter, const QPointF &baseline, const QString &text,
                                  const TReportFont &font)
{
    TPdfPaintEngine *engine = textEngine(painter, font);
    // False tells the caller to draw the text through the painter instead.
    if (!engine)
        return false;
    const TPdfPaintEngine::TTextFont &written = engine->textFont(font, *painter.device());
    return engine->writeText(baseline, text, written.entry, written.em);
}

int TPdfPageDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
        // Width and height round up to whole points. Millimetres are converted from points, so a
        // width of 595.3 points reports 210.
        case PdmWidth:
            return int(std::ceil(m_size.width()));
        case PdmHeight:
            return int(std::ceil(m_size.height()));
        case PdmWidthMM:
            return int(std::lround(m_size.width() * 25.4 / PointsPerInch));
        case PdmHeightMM:
            return int(std::lround(m_size.height() * 25.4 / PointsPerInch));
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return PointsPerInch;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            break;
    }
    return 0;
}

}  // namespace qv

/*
 * Turns a QFont into what the PDF writer embeds. read() copies the font's sfnt tables through
 * QRawFont and builds the character-to-glyph map, advances and metrics. When Qt gives no tables,
 * readOutlines() instead takes each glyph's path at 1000 pixels, for a Type 3 font. While pages
 * are painted, use() records in one atomic slot per glyph the first character shown with it, and
 * for outline fonts it hands out one-byte codes under a mutex. Afterwards usedGlyphs(), program()
 * and outlines() build the embedded data: a TrueType subset, a CFF font wrapped whole in an
 * OpenType file, or Type 3 glyph paths.
 */
#include "framework/report/PdfFont.h"

#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

namespace {

// A read past either end gives 0, so a short or damaged table yields zeros instead of reading
// beyond its data.
quint16 U16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return qFromBigEndian<quint16>(data.constData() + at);
}

qint16 S16(const QByteArray &data, qsizetype at)
{
    return qint16(U16(data, at));
}

quint32 U32(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    return qFromBigEndian<quint32>(data.constData() + at);
}

// These write without a bounds check; FontFile and trueTypeSubset check the head table's size
// before using them.
void PutU16(QByteArray &data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

void PutU32(QByteArray &data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}

void AppendU16(QByteArray &data, quint16 value)
{
    data.append(char(value >> 8)).append(char(value & 0xff));
}

void AppendU32(QByteArray &data, quint32 value)
{
    AppendU16(data, quint16(value >> 16));
    AppendU16(data, quint16(value & 0xffff));
}

// Sums the data as big-endian 32-bit words, wrapping modulo 2^32, with the last word padded with
// zeros: bytes 01 02 03 count as 0x01020300.
quint32 TableChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | (at + i < data.size() ? quint8(data[at + i]) : 0u);
        sum += word;
    }
    return sum;
}

// A name fit for a PDF name object: printable ASCII without the delimiters.
QString PdfSafeName(const QString &name)
{
    QString safe;
    for (const QChar c : name) {
        if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("()<>[]{}/%#").contains(c))
            safe.append(c);
    }
    return safe;
}

QString PostScriptNameOf(const QByteArray &names)
{
    // The naming table has its record count at byte 2 and its string storage offset at byte 4,
    // then 12-byte records from byte 6.
    const int count = U16(names, 2);
    const int strings = U16(names, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = U16(names, record);
        // Only name id 6 is taken, from platform 1 (one-byte strings) or platform 3 (UTF-16,
        // big-endian); the first record that fits wins.
        if (U16(names, record + 6) != 6 || (platform != 1 && platform != 3))
            continue;
        const qsizetype length = U16(names, record + 8);
        const qsizetype at = strings + U16(names, record + 10);
        // A record whose string runs past the table's end is skipped.
        if (at + length > names.size())
            continue;
        const QByteArray bytes = names.mid(at, length);
        if (platform == 1)
            return PdfSafeName(QString::fromLatin1(bytes));
        QString name;
        // Each big-endian pair of bytes is one UTF-16 unit; an odd trailing byte is dropped.
        for (qsizetype j = 0; j + 1 < bytes.size(); j += 2) name.append(QChar(U16(bytes, j)));
        return PdfSafeName(name);
    }
    return {};
}

// An sfnt font file of the tables, with its directory and checksums.
QByteArray FontFile(quint32 version, std::map<QByteArray, QByteArray> tables)
{
    // The adjustment field at head offset 8 is zeroed first, so head's own checksum and the file's
    // checksum are both taken with it at zero. A head shorter than 12 bytes gives no file.
    QByteArray &head = tables["head"];
    if (head.size() < 12)
        return {};
    PutU32(head, 8, 0);  // the whole file's checksum adjustment, set at the end

    // The directory's search fields come from the largest power of two not above the table count:
    // 11 tables give power 8 and log2 3, so 128 and a range shift of 176 - 128 = 48.
    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    AppendU32(font, version);
    AppendU16(font, count);
    AppendU16(font, quint16(power * 16));
    AppendU16(font, log2);
    AppendU16(font, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table; each table
    // starts on a 4-byte boundary. The std::map orders tables by tag bytes, giving the sorted
    // directory.
    qsizetype offset = 12 + 16 * qsizetype(count);
    qsizetype headOffset = 0;
    for (const auto &[tag, data] : tables) {
        font.append(tag);
        AppendU32(font, TableChecksum(data));
        AppendU32(font, quint32(offset));
        AppendU32(font, quint32(data.size()));
        if (tag == "head")
            headOffset = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto &[tag, data] : tables) {
        font.append(data);
        while (font.size() % 4 != 0) font.append('\0');
    }
    // The adjustment is the sfnt constant minus the checksum of the whole file as built with the
    // field at zero.
    PutU32(font, headOffset + 8, 0xB1B0AFBAu - TableChecksum(font));
    return font;
}

}  // namespace

// Null when the font can be read in neither way; the document caches that as a font it cannot
// embed.
std::unique_ptr<TPdfFont> TPdfFont::fromFont(const QFont &font)
{
    std::unique_ptr<TPdfFont> result(new TPdfFont);
    if (!result->read(font))
        return nullptr;
    return result;
}

bool TPdfFont::read(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    // A font with no head table is one whose tables Qt does not give out, so its outlines are read
    // instead.
    if (raw.fontTable("head").isEmpty())
        return readOutlines(font);
    for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "CFF ", "cmap", "cvt ",
                            "fpgm", "prep", "OS/2", "post", "name"}) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            m_tables.insert(QByteArray(tag), data);
    }
    for (const char *needed : {"head", "hhea", "maxp", "hmtx", "cmap"}) {
        if (!m_tables.contains(QByteArray(needed)))
            return false;
    }
    // Without both glyf and loca, CFF outlines are needed; a lone glyf or loca is dropped so that
    // program() never copies it.
    const bool trueType = m_tables.contains("glyf") && m_tables.contains("loca");
    if (!trueType) {
        m_tables.remove("glyf");
        m_tables.remove("loca");
        if (!m_tables.contains("CFF "))
            return false;
        m_kind = TKind::Cff;
    }
    const QByteArray head = table("head");
    const QByteArray hhea = table("hhea");
    // unitsPerEm sits at head offset 18; the floor of 16 keeps the scaling below from dividing by
    // zero.
    m_unitsPerEm = std::max<int>(16, U16(head, 18));
    m_glyphCount = U16(table("maxp"), 4);
    const QByteArray hmtx = table("hmtx");
    // hmtx holds numberOfHMetrics 4-byte entries, and glyphs past them share the last advance:
    // with 3 entries, glyph 7 reads entry 2 at offset 8.
    const int metricCount = std::clamp<int>(U16(hhea, 34), 1, m_glyphCount);
    m_advances.resize(size_t(m_glyphCount));
    for (int g = 0; g < m_glyphCount; ++g)
        m_advances[size_t(g)] = U16(hmtx, 4 * std::min(g, metricCount - 1));
    // One slot per glyph holding the first character it showed; 0 means unused.
    m_used.reset(new std::atomic<char32_t>[size_t(m_glyphCount)]);
    for (int g = 0; g < m_glyphCount; ++g) m_used[size_t(g)] = 0;

    // The characters' glyphs, from the Unicode subtable: the full one (format 12) where there is
    // one, else the one of the Basic Multilingual Plane (format 4).
    const QByteArray cmap = table("cmap");
    qsizetype basic = -1;
    qsizetype full = -1;
    // Encoding records are 8 bytes from byte 4: platform, encoding and a 32-bit subtable offset. A
    // later match replaces an earlier one.
    for (int i = 0, count = U16(cmap, 2); i < count; ++i) {
        const int platform = U16(cmap, 4 + 8 * i);
        const int encoding = U16(cmap, 6 + 8 * i);
        const qsizetype at = U32(cmap, 8 + 8 * i);
        const int format = U16(cmap, at);
        if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10)))
            full = at;
        else if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1)))
            basic = at;
    }
    // Characters of the Basic Multilingual Plane index this table directly; 0 means the missing
    // glyph.
    m_basicGlyphs.assign(0x10000, 0);
    if (full >= 0) {
        // Format 12 keeps its group count at +12 and 12-byte groups from +16, each holding first
        // character, last character and first glyph. A group 0x41..0x43 from glyph 36 maps A, B, C
        // to 36, 37, 38, and a group stops at the first glyph beyond the font.
        const quint32 groups = U32(cmap, full + 12);
        for (quint32 i = 0; i < groups; ++i) {
            const qsizetype group = full + 16 + qsizetype(i) * 12;
            const quint32 first = U32(cmap, group);
            const quint32 last = std::min<quint32>(U32(cmap, group + 4), 0x10ffff);
            const quint32 glyph = U32(cmap, group + 8);
            for (quint32 c = first; c <= last && c >= first; ++c) {
                const quint32 g = glyph + (c - first);
                if (g >= quint32(m_glyphCount))
                    break;
                if (c < 0x10000)
                    m_basicGlyphs[c] = quint16(g);
                else
                    m_otherGlyphs.insert(char32_t(c), quint16(g));
            }
        }
    } else if (basic >= 0) {
        // Format 4 stores its segment count doubled at +6 and its end codes from +14; then come a
        // 2-byte pad, the start codes, the deltas and the range offsets. The bound c < 0xffff
        // leaves out the closing 0xFFFF segment.
        const int segments = U16(cmap, basic + 6) / 2;
        const qsizetype ends = basic + 14;
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const quint32 first = U16(cmap, starts + 2 * s);
            const quint32 last = U16(cmap, ends + 2 * s);
            const quint16 delta = U16(cmap, deltas + 2 * s);
            const quint16 rangeOffset = U16(cmap, ranges + 2 * s);
            for (quint32 c = first; c <= last && c < 0xffff; ++c) {
                quint16 g = 0;
                // The delta wraps modulo 65536: c 0x41 with delta 0xFFE3 gives glyph 36.
                if (rangeOffset == 0) {
                    g = quint16(c + delta);
                } else {
                    // A nonzero range offset is a byte offset from its own entry into the glyph id
                    // array; a found glyph of 0 stays missing.
                    g = U16(cmap, ranges + 2 * s + rangeOffset + 2 * (c - first));
                    if (g != 0)
                        g = quint16(g + delta);
                }
                if (g < m_glyphCount)
                    m_basicGlyphs[c] = g;
            }
        }
    } else {
        return false;
    }

    m_postScriptName = PostScriptNameOf(table("name"));
    if (m_postScriptName.isEmpty())
        m_postScriptName = PdfSafeName(raw.familyName() + QLatin1Char('-') + raw.styleName());
    // PDF font metrics use 1000 units per em: 2048 units per em and an ascent of 1900 give 928.
    const auto scaled = [this](int units) {
        return int(std::lround(units * 1000.0 / m_unitsPerEm));
    };
    m_metrics.ascent = scaled(S16(hhea, 4));
    m_metrics.descent = scaled(S16(hhea, 6));
    const QByteArray os2 = table("OS/2");
    // OS/2 versions 2 and later hold sCapHeight at offset 88; older ones fall back to the ascent.
    m_metrics.capHeight = U16(os2, 0) >= 2 ? scaled(S16(os2, 88)) : m_metrics.ascent;
    const QByteArray post = table("post");
    // The italic angle is 16.16 fixed point: 0xFFF40000 gives -12.
    m_metrics.italicAngle = int(std::lround(qint32(U32(post, 4)) / 65536.0));
    m_metrics.fixedPitch = U32(post, 12) != 0;
    // xMin, yMin, xMax, yMax at head offsets 36 to 42.
    for (int i = 0; i < 4; ++i) m_metrics.box[i] = scaled(S16(head, 36 + 2 * i));
    return true;
}

// Qt gives no tables of such a font, and its font engine may only be used on the thread that made
// it: everything is read here, once, for the characters of the Basic Multilingual Plane.
bool TPdfFont::readOutlines(const QFont &font)
{
    QRawFont raw = QRawFont::fromFont(font);
    // At 1000 pixels, paths and advances come out in the 1000-unit glyph space the Type 3 font
    // declares.
    raw.setPixelSize(1000);
    QString characters;
    characters.reserve(0x10000);
    // Surrogates become spaces so that position c in the string stays character c; the size check
    // rejects a result that does not line up.
    for (char32_t c = 0; c < 0x10000; ++c)
        characters.append(QChar::isSurrogate(c) ? QChar(u' ') : QChar(char16_t(c)));
    const QList<quint32> glyphs = raw.glyphIndexesForString(characters);
    if (glyphs.size() != characters.size())
        return false;
    m_kind = TKind::Outlines;
    m_basicGlyphs.assign(0x10000, 0);
    std::vector<quint32> used;
    // Control characters and characters without a glyph get no entry.
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        const quint32 g = glyphs[qsizetype(c)];
        if (g == 0 || g > 0xffff || QChar::isSurrogate(c))
            continue;
        m_basicGlyphs[c] = quint16(g);
        m_glyphCount = std::max(m_glyphCount, int(g) + 1);
        // A glyph reached by several characters gets its path only once; used lists each distinct
        // glyph once, for the advance query.
        if (!m_paths.contains(quint16(g))) {
            m_paths.emplace(quint16(g), raw.pathForGlyph(g));
            used.push_back(g);
        }
    }
    if (m_paths.empty())
        return false;
    m_advances.assign(size_t(m_glyphCount), 0);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(
        QList<quint32>(used.begin(), used.end()), QRawFont::UseDesignMetrics);
    for (size_t i = 0; i < used.size() && i < size_t(advances.size()); ++i)
        m_advances[used[i]] =
            quint16(std::clamp(std::lround(advances[qsizetype(i)].x()), 0L, 65535L));
    m_unitsPerEm = 1000;
    m_used.reset(new std::atomic<char32_t>[size_t(m_glyphCount)]);
    for (int g = 0; g < m_glyphCount; ++g) m_used[size_t(g)] = 0;
    // Codes are handed out by use(); code 0 stays unused, so the first glyph used gets code 1.
    m_codeOfGlyph.assign(size_t(m_glyphCount), 0);
    m_glyphOfCode.assign(1, 0);  // code 0 is left unused
    m_postScriptName = PdfSafeName(raw.familyName() + QLatin1Char('-') + raw.styleName());
    m_metrics.ascent = int(std::lround(raw.ascent()));
    // QRawFont gives the descent as a positive distance; PDF wants it below the baseline, so it is
    // negated.
    m_metrics.descent = -int(std::lround(raw.descent()));
    m_metrics.capHeight = int(std::lround(raw.capHeight()));
    QRectF box;
    for (const auto &[g, path] : m_paths) box |= path.boundingRect();
    m_metrics.box[0] = int(std::floor(box.left()));
    // The paths run y-down, so the box's bottom and top are negated and swapped.
    m_metrics.box[1] = int(std::floor(-box.bottom()));
    m_metrics.box[2] = int(std::ceil(box.right()));
    m_metrics.box[3] = int(std::ceil(-box.top()));
    return true;
}

// One outline per code given out, in code order from 1, paired with the first character shown with
// that glyph.
std::vector<TPdfFont::TOutline> TPdfFont::outlines() const
{
    std::vector<TOutline> result;
    for (size_t code = 1; code < m_glyphOfCode.size(); ++code) {
        const quint16 g = m_glyphOfCode[code];
        const auto path = m_paths.find(g);
        result.push_back({g, m_used[g].load(std::memory_order_relaxed),
                          path != m_paths.end() ? path->second : QPainterPath()});
    }
    return result;
}

quint16 TPdfFont::glyph(char32_t character) const
{
    if (character < 0x10000)
        return m_basicGlyphs[character];
    return m_otherGlyphs.value(character, 0);
}

// In 1000ths of an em; a glyph beyond the table has no advance.
double TPdfFont::advance(quint16 glyph) const
{
    return glyph < m_advances.size() ? m_advances[glyph] * 1000.0 / m_unitsPerEm : 0;
}

// Returns the code a page writes for the glyph: the glyph id itself for an sfnt font, or a
// one-byte code for an outline font, given out first come under m_codesMutex. -1 means unusable: a
// glyph outside the font, or a 256th code once codes 1 to 255 are taken.
int TPdfFont::use(quint16 glyph, char32_t character)
{
    if (glyph >= m_glyphCount)
        return -1;
    int code = glyph;
    if (m_kind == TKind::Outlines) {
        const std::lock_guard lock(m_codesMutex);
        int &given = m_codeOfGlyph[glyph];
        if (given == 0) {
            if (m_glyphOfCode.size() > 255)
                return -1;
            given = int(m_glyphOfCode.size());
            m_glyphOfCode.push_back(glyph);
        }
        code = given;
    }
    std::atomic<char32_t> &used = m_used[glyph];
    char32_t none = 0;
    // The plain load skips the compare-exchange once a slot is set; the compare-exchange keeps
    // whichever character got there first.
    if (used.load(std::memory_order_relaxed) == 0)
        used.compare_exchange_strong(none, character, std::memory_order_relaxed);
    return code;
}

// In ascending glyph order, which WidthsArray needs to join consecutive ids into runs.
std::vector<std::pair<quint16, char32_t>> TPdfFont::usedGlyphs() const
{
    std::vector<std::pair<quint16, char32_t>> used;
    for (int g = 0; g < m_glyphCount; ++g) {
        const char32_t character = m_used[size_t(g)].load(std::memory_order_relaxed);
        if (character != 0)
            used.emplace_back(quint16(g), character);
    }
    return used;
}

// A CFF font is not cut down: its tables go whole into an OpenType file.
QByteArray TPdfFont::program() const
{
    if (m_kind == TKind::TrueType)
        return trueTypeSubset();
    std::map<QByteArray, QByteArray> tables;
    for (const char *tag :
         {"CFF ", "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post"}) {
        const QByteArray data = table(tag);
        if (!data.isEmpty())
            tables[QByteArray(tag)] = data;
    }
    return FontFile(0x4f54544f /* OTTO */, std::move(tables));
}

// The subset keeps every glyph id and empties the glyphs it does not need, so the ids a page wrote
// stay valid. head offset 50 says whether loca holds short offsets (halved, 16-bit) or long ones.
QByteArray TPdfFont::trueTypeSubset() const
{
    const QByteArray loca = table("loca");
    const QByteArray glyf = table("glyf");
    const bool shortOffsets = S16(table("head"), 50) == 0;
    const auto glyphData = [&](int g) -> QByteArray {
        const qsizetype from = shortOffsets ? 2 * qsizetype(U16(loca, 2 * g)) : U32(loca, 4 * g);
        const qsizetype to =
            shortOffsets ? 2 * qsizetype(U16(loca, 2 * g + 2)) : U32(loca, 4 * g + 4);
        // An empty or out-of-range entry gives no data.
        if (to <= from || to > glyf.size())
            return {};
        return glyf.mid(from, to - from);
    };

    // The used glyphs, the missing glyph, and every glyph a composite one is built of.
    std::vector<bool> keep(size_t(m_glyphCount), false);
    // Glyph 0 is always kept; pending is a stack of ids still to visit.
    std::vector<int> pending{0};
    for (const auto &[g, character] : usedGlyphs()) pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        if (g >= m_glyphCount || keep[size_t(g)])
            continue;
        keep[size_t(g)] = true;
        const QByteArray data = glyphData(g);
        // A negative contour count marks a composite glyph; its components start at offset 10.
        if (S16(data, 0) >= 0)
            continue;
        constexpr quint16 WordArguments = 0x1, Scale = 0x8, MoreComponents = 0x20, XYScale = 0x40,
                          TwoByTwo = 0x80;
        qsizetype at = 10;
        quint16 flags = MoreComponents;
        while ((flags & MoreComponents) && at + 4 <= data.size()) {
            // Each component has flags and a glyph id, then 2 or 4 bytes of arguments and 0, 2, 4
            // or 8 bytes of scale: flags 0x21 advance by 8.
            flags = U16(data, at);
            pending.push_back(U16(data, at + 2));
            at += 4 + ((flags & WordArguments) ? 4 : 2);
            if (flags & Scale)
                at += 2;
            else if (flags & XYScale)
                at += 4;
            else if (flags & TwoByTwo)
                at += 8;
        }
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    // Every glyph keeps a long loca entry, and dropped ones take no room: glyph 0 kept at 36 bytes
    // and glyph 1 dropped gives 0, 36, 36.
    for (int g = 0; g < m_glyphCount; ++g) {
        AppendU32(newLoca, quint32(newGlyf.size()));
        if (keep[size_t(g)]) {
            newGlyf.append(glyphData(g));
            while (newGlyf.size() % 4 != 0) newGlyf.append('\0');
        }
    }
    AppendU32(newLoca, quint32(newGlyf.size()));

    std::map<QByteArray, QByteArray> tables;  // in tag order, as the directory wants them
    for (const char *tag :
         {"head", "hhea", "maxp", "hmtx", "cmap", "cvt ", "fpgm", "prep", "OS/2", "post"}) {
        const QByteArray data = table(tag);
        if (!data.isEmpty())
            tables[QByteArray(tag)] = data;
    }
    tables["loca"] = newLoca;
    tables["glyf"] = newGlyf;
    QByteArray &head = tables["head"];
    if (head.size() < 54)
        return {};
    // The new loca is written with long offsets, so head must say so; a head shorter than 54 bytes
    // gives no font.
    PutU16(head, 50, 1);  // long offsets in the new loca
    return FontFile(0x00010000, std::move(tables));
}

}  // namespace qv

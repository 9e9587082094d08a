#pragma once

#include <QByteArray>
#include <QHash>
#include <QPainterPath>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QFont;

namespace qv {

// An outline font as a report PDF embeds it: characters turned into glyph ids and widths from the
// font's own tables (no shaping, and safe to read from several threads at once, which Qt's font
// engines are not), the glyphs a document uses noted, and at its end the font program: a TrueType
// font cut down to them, an OpenType font with CFF outlines whole, and a font whose tables Qt
// cannot give (a Type 1 font) as the outlines of its glyphs.
class TPdfFont {
public:
    enum class TKind { TrueType, Cff, Outlines };

    // Null when the font has no outlines at all.
    static std::unique_ptr<TPdfFont> fromFont(const QFont &font);

    TKind kind() const { return m_kind; }

    // The glyph of the character; 0 (the font's "missing" glyph) when the font has none.
    quint16 glyph(char32_t character) const;
    // The glyph's advance in thousandths of the em.
    double advance(quint16 glyph) const;
    // Notes that the document shows the glyph, for the character (the first noted is kept), and
    // returns the code that shows it in a text; -1 when the font has no code left for it.
    int use(quint16 glyph, char32_t character);
    // The bytes of a code in a text.
    int codeBytes() const { return m_kind == TKind::Outlines ? 1 : 2; }

    // "LiberationSans-Bold": the name PDF readers show, without the subset tag.
    const QString &postScriptName() const { return m_postScriptName; }
    // The font's metrics in thousandths of the em, for its PDF descriptor.
    struct Metrics {
        int ascent = 0;
        int descent = 0;
        int capHeight = 0;
        int italicAngle = 0;
        int box[4] = {0, 0, 0, 0};
        bool fixedPitch = false;
    };
    const Metrics &metrics() const { return m_metrics; }
    // The used glyphs with the character each shows, in glyph order.
    std::vector<std::pair<quint16, char32_t>> usedGlyphs() const;
    // The font program to embed, for the TrueType and CFF kinds: TrueType outlines hold only the
    // used glyphs (and the parts of composite glyphs they are made of), every glyph keeping its
    // id; CFF outlines are whole.
    QByteArray program() const;
    // For the outlines kind, the used glyphs by code: the glyph, the character it shows, and its
    // outline in thousandths of the em, y running down.
    struct TOutline {
        quint16 glyph;
        char32_t character;
        QPainterPath path;
    };
    std::vector<TOutline> outlines() const;

private:
    TPdfFont() = default;
    bool read(const QFont &font);
    bool readOutlines(const QFont &font);
    QByteArray table(const char *tag) const { return m_tables.value(QByteArray(tag)); }
    QByteArray trueTypeSubset() const;

    QHash<QByteArray, QByteArray> m_tables;
    std::vector<quint16> m_basicGlyphs;      // by character, for the Basic Multilingual Plane
    QHash<char32_t, quint16> m_otherGlyphs;  // the characters beyond it
    std::vector<quint16> m_advances;         // font units, by glyph
    double m_unitsPerEm = 1000;
    QString m_postScriptName;
    Metrics m_metrics;
    std::unique_ptr<std::atomic<char32_t>[]> m_used;  // 0 for a glyph not used
    int m_glyphCount = 0;
    TKind m_kind = TKind::TrueType;
    // The outlines kind: a simple font, each glyph shown by a one-byte code given at first use.
    std::map<quint16, QPainterPath> m_paths;
    std::mutex m_codesMutex;
    std::vector<int> m_codeOfGlyph;  // 0 for none
    std::vector<quint16> m_glyphOfCode;
};

}  // namespace qv

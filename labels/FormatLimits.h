#pragma once

#include "framework/report/ReportRecord.h"
#include "labels/FormatRecordRules.h"

#include <optional>

namespace qv {

// What a label can hold, for a number of a format that places, sizes or counts something. The
// columns hold far more (doubles, 32-bit integers): a number beyond these is a slip of the
// keyboard, and a font that large once made fitting a text to its box last for ever.
struct TFormatNumberLimits {
    double lowest;
    double highest;
    // As the editor shows such a number.
    const char *displayFormat;
};

// Lengths (millimetres) within a metre either way: more than twice the largest sheet the paper
// types and label stocks know (C3, 324 x 458 mm). A negative paper length still means an open one.
inline constexpr TFormatNumberLimits LengthLimits{-1000, 1000, "0.0 mm"};
// Font sizes (points): letters up to 35 cm high.
inline constexpr TFormatNumberLimits FontSizeLimits{1, 1000, "0"};
// Label cells across or down a sheet; a new format holds none.
inline constexpr TFormatNumberLimits CellCountLimits{0, 1000, "0"};

// Where the editor shows a number: on the dimension page, in a field's row of the field grid, or
// with the barcode or the image.
enum class TFormatPart { Dimensions, Field, Barcode, Image };

// A number of a format beyond its limits.
struct TFormatNumberBreach {
    QString column;
    TFormatNumberLimits limits;
    const char *caption;  // the editor's caption, untranslated
    TFormatPart part;
    int slot = 0;  // the field's slot, 1 to 15, for TFormatPart::Field

    // "<caption> must be in between <lowest> and <highest>.", in the language shown.
    QString heading() const;
    // The page's title, and on a second line the field or the group, in the language shown.
    QString place() const;
};

// The first number of what the format prints that lies beyond its limits, in the order the editor
// shows them: the label and paper dimensions, then the printed fields, the barcode and the image.
// The settings of a field, barcode or image that is not printed are not looked at.
std::optional<TFormatNumberBreach> FirstNumberBeyondLimits(const TReportRecord &format);

// A format refused for a number beyond its limits, thrown once the user has been shown which
// (TFormatNumberBreach::heading and place).
class EFormatNumberRefused : public EFormatRefused {
public:
    EFormatNumberRefused() : EFormatRefused("A number of the format is beyond its limits.") {}
};

// A stored format as the label build reads it: a number beyond its limits reads as the nearest
// limit, so that what older data holds still makes a label, and in bounded time.
class TFormatWithinLimits : public TReportRecord {
public:
    explicit TFormatWithinLimits(const TReportRecord &format) : m_format(format) {}

    std::optional<QVariant> fieldValue(const QString &name) const override;

private:
    const TReportRecord &m_format;
};

}  // namespace qv

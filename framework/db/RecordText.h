#pragma once

#include <QString>

namespace qv {

class TDataSet;

// The current record as one line of text, to tell whether the user changed it: each field's text
// in field order, separated by TABs. Integers in decimal, floats by FloatToStr, currencies with
// two decimals and dates as their serial number, all in the current number format; Booleans
// "True" or "False"; a null field as an empty text.
QString RecordToText(const TDataSet &dataSet);

}  // namespace qv

#pragma once

#include <QString>

namespace qv {

class TDataSet;

// The current record as one line of text: to tell whether the user changed a record, and to
// write a record's values into another one. Each field's text in field order, separated by TABs:
// integers in decimal (64 bits), floats by FloatToStr, currencies with two decimals and dates as
// their serial number, all in the English format so that a text written on one system reads back
// the same on any other; Booleans "True" or "False"; a null field as an empty text. Line feeds,
// carriage returns and TABs inside a text are written as #1, #2 and #3.
QString RecordToText(const TDataSet &dataSet);

// Puts the dataset into edit mode and gives each field, in field order, the next token of a
// RecordToText text; fields beyond the last token receive empty tokens (numbers 0, Booleans
// False, dates cleared) and tokens beyond the last field are ignored. Does not post.
void TextToRecord(TDataSet &dataSet, QString text);

}  // namespace qv

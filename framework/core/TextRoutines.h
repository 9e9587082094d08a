#pragma once

#include <QString>

namespace qv {

// Small text helpers shared by receipts, reports and windows. Positions are 1-based.

// Pads in front up to `length`; a longer text is cut to its first `length` characters.
QString PadLeft(const QString &text, int length, QChar pad);
// Pads behind up to `length`; a longer text is cut to its first `length` characters.
QString PadRight(const QString &text, int length, QChar pad);
// Centres a shorter text in `width` by padding in front only; a text as wide or wider is kept.
QString CenterTextWith(const QString &text, QChar pad, int width);
QString CenterText(const QString &text, int width);
// The position itself when it is at or past the end; otherwise the last space at or before it,
// 0 when there is none.
int LastSpacePos(const QString &text, int position);
// Appends the path separator unless the text is empty or already ends with one.
QString AddBackslash(const QString &text);
// The stored form of a password: every character code shifted by 128, forward or back.
QString ShiftPasswordText(const QString &text, bool forward);
// Binary digits of a positive value, most significant first; empty for 0 and negatives.
QString BinaryText(int value);
// Form flags live in a negative tag: true when bit n - 1 (n from 1 to 8) of -tag is set.
bool TagHasFlag(int tag, int n);
// The fixed English text of a point-of-sale device result code.
QString OposResultText(int code);

}  // namespace qv

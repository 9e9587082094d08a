#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Receipt printers and other devices that print raw bytes take their text in the shop's OEM code
// page. The page is a setting; an iconv name such as "CP850" (the default) or "CP437".
void SetOemCodePage(const QByteArray &name);
QByteArray OemCodePage();

// One byte per character of the text, so fixed-width lines keep their columns: a character the
// code page lacks, or one that would take more than one byte, becomes "?". When the configured
// page is unknown to the system the default page is used instead.
QByteArray StrToOem(const QString &text);

}  // namespace qv

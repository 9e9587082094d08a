#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Receipt printers and other devices that print raw bytes take their text in the shop's OEM code
// page. The page is a setting; an iconv name such as "CP850" (the default) or "CP437".
void SetOemCodePage(const QByteArray &name);
QByteArray OemCodePage();

// The text as the code page can print it, one byte per character: a character the page lacks is
// written as it is usually spelled there ("EUR" for the euro sign where the page has none, "oe"
// for "œ", a letter without the accent the page lacks), and "?" only stands for what has no
// spelling at all. Lines are measured on this text, so that they keep their columns on paper.
// When the configured page is unknown to the system the default page is used instead.
QString OemSpelling(const QString &text);

// The bytes of OemSpelling(text) in the code page, one per character; the characters the page
// has keep their own byte.
QByteArray StrToOem(const QString &text);

}  // namespace qv

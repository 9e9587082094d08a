#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// The language of a mailed report's own texts: 0 follows the "Language" setting; a report sets 1
// (English) or 2 (French) from its tag before it is mailed, and the value stays afterwards.
extern uint8_t ReportLanguage;

// The English or the French text, by ReportLanguage, else by the "Language" setting.
QString PickLanguageText(const QString &englishText, const QString &frenchText);

}  // namespace qv

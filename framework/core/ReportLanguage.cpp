#include "framework/core/ReportLanguage.h"

#include "framework/core/SystemSettings.h"

namespace qv {

uint8_t ReportLanguage = 0;

QString PickLanguageText(const QString &englishText, const QString &frenchText)
{
    switch (ReportLanguage) {
        case 1:
            return englishText;
        case 2:
            return frenchText;
        default:
            return AppSystemSettings.Language == 2 ? frenchText : englishText;
    }
}

}  // namespace qv

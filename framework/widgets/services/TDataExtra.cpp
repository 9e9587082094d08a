/*
 * Builds the extra module: the constructor loads both Canadian dictionaries into the shared
 * checker, and bindSpelling attaches that checker to a window's editors.
 */
#include "framework/widgets/services/TDataExtra.h"

#include "framework/widgets/spelling/SpellingEditors.h"

namespace qv {

TDataExtra *DataExtra = nullptr;

TDataExtra::TDataExtra(const QString &dictionaryFolder, QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataExtra"));
    for (const char *name : {"en_CA", "fr_CA"}) {
        // A missing dictionary only warns, and the loop goes on to the other language.
        if (!SpellChecker->addDictionary(dictionaryFolder, QString::fromLatin1(name)))
            qWarning("Spelling: the dictionary %s is not in %s; its language is not checked.", name,
                     qPrintable(dictionaryFolder));
    }
}

void TDataExtra::bindSpelling(QWidget *window) const
{
    AttachSpelling(window, SpellChecker);
}

}  // namespace qv

#pragma once

#include "framework/widgets/spelling/TSpellChecker.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace qv {

// Debian's folder of hunspell dictionaries.
inline constexpr char DictionaryFolder[] = "/usr/share/hunspell";

// The framework's extra module, made once at start-up after DataSystem: the spelling of the
// editors, English (Canada) and French (Canada), capitalisation included. The spelling settings
// of "AppSystem.ini" do not apply to it. A dictionary that is not installed leaves its language
// out, and with neither spelling is off; that is noted on the error output, never in a box.
// The exception handler is bound by the main block in its first step, before any module exists,
// so that it also covers what goes wrong before this module is made.
class TDataExtra : public QObject {
    Q_OBJECT
public:
    explicit TDataExtra(const QString &dictionaryFolder = QString::fromLatin1(DictionaryFolder),
                        QObject *parent = nullptr);

    // Shared with the editors bound to it, which may outlive this module.
    const std::shared_ptr<TSpellChecker> SpellChecker = std::make_shared<TSpellChecker>();

    // Checks spelling as one types in the text editors of window.
    void bindSpelling(QWidget *window) const;
};

// The one instance, set by the main block.
extern TDataExtra *DataExtra;

}  // namespace qv

#include "framework/widgets/spelling/SpellingEditors.h"

#include "framework/widgets/controls/TsValidatedEdit.h"
#include "framework/widgets/spelling/TSpellChecker.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

namespace {

QTextCharFormat MisspeltFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

// The word of text that position lies in or touches.
std::optional<TWordSpan> WordAt(const QString &text, int position)
{
    for (const TWordSpan &word : CheckableWords(text)) {
        if (position >= word.start && position <= word.start + word.length)
            return word;
    }
    return std::nullopt;
}

// A misspelt word of a text and what the checker offers for it.
struct TCorrection {
    TWordSpan word;
    QStringList suggestions;
};

// The suggestions for the word of text at position; nothing when it is right or the checker has
// nothing to offer.
std::optional<TCorrection> CorrectionAt(const TSpellChecker &checker, const QString &text,
                                        int position)
{
    const std::optional<TWordSpan> word = WordAt(text, position);
    if (!word)
        return std::nullopt;
    const QString misspelt = text.mid(word->start, word->length);
    if (checker.isCorrect(misspelt))
        return std::nullopt;
    QStringList suggestions = checker.suggestions(misspelt);
    if (suggestions.isEmpty())
        return std::nullopt;
    return TCorrection{*word, std::move(suggestions)};
}

using TReplaceWord = std::function<void(TWordSpan, const QString &)>;

// Opens the editor's own menu with the suggestions above its entries; each hands its text to
// replace.
void ShowCorrection(QMenu *menu, const TCorrection &correction, const QPoint &globalPosition,
                    const TReplaceWord &replace)
{
    QAction *first = menu->actions().value(0);
    for (const QString &suggestion : correction.suggestions) {
        auto *action = new QAction(suggestion, menu);
        QObject::connect(
            action, &QAction::triggered, menu,
            [replace, word = correction.word, suggestion] { replace(word, suggestion); });
        menu->insertAction(first, action);
    }
    menu->insertSeparator(first);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

// Replaces the word as if typed, unless the text changed while the menu was open.
void ReplaceInLineEdit(const QPointer<QLineEdit> &editor, const QString &textWhenOpened,
                       TWordSpan word, const QString &with)
{
    if (!editor || editor->text() != textWhenOpened)
        return;
    editor->setSelection(word.start, word.length);
    editor->insert(with);
}

// The same for a word of one block (paragraph) of a multi-line editor.
template <typename Editor>
void ReplaceInBlock(const QPointer<Editor> &editor, int blockStart, const QString &textWhenOpened,
                    TWordSpan word, const QString &with)
{
    if (!editor)
        return;
    const QTextBlock block = editor->document()->findBlock(blockStart);
    if (block.position() != blockStart || block.text() != textWhenOpened)
        return;
    QTextCursor cursor(editor->document());
    cursor.setPosition(blockStart + word.start);
    cursor.setPosition(blockStart + word.start + word.length, QTextCursor::KeepAnchor);
    cursor.insertText(with);
    editor->setTextCursor(cursor);
}

// A one-line editor has no highlighter: its misspelt words are given their underline through the
// text formats an input method may set on the editor's text, which are counted from the cursor
// and so are laid again whenever the text or the cursor moves.
class TLineEditSpelling : public QObject {
public:
    TLineEditSpelling(QLineEdit *editor, std::shared_ptr<const TSpellChecker> checker)
        : QObject(editor), m_editor(editor), m_checker(std::move(checker))
    {
        connect(editor, &QLineEdit::textChanged, this, &TLineEditSpelling::mark);
        connect(editor, &QLineEdit::cursorPositionChanged, this, &TLineEditSpelling::mark);
        editor->installEventFilter(this);
        mark();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu || watched != m_editor || m_editor->isReadOnly())
            return false;
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        const int position = menuEvent->reason() == QContextMenuEvent::Mouse
                                 ? m_editor->cursorPositionAt(menuEvent->pos())
                                 : m_editor->cursorPosition();
        const QString text = m_editor->text();
        const std::optional<TCorrection> correction = CorrectionAt(*m_checker, text, position);
        if (!correction)
            return false;
        ShowCorrection(m_editor->createStandardContextMenu(), *correction, menuEvent->globalPos(),
                       std::bind_front(&ReplaceInLineEdit, QPointer<QLineEdit>(m_editor), text));
        return true;
    }

private:
    void mark()
    {
        if (m_editor->isReadOnly())
            return;
        const QString text = m_editor->text();
        const int cursor = m_editor->cursorPosition();
        QList<QInputMethodEvent::Attribute> formats;
        for (const TWordSpan &word : m_checker->misspeltWords(text))
            formats.append({QInputMethodEvent::TextFormat, word.start - cursor, word.length,
                            MisspeltFormat()});
        if (formats.isEmpty() && !m_marked)
            return;
        m_marked = !formats.isEmpty();
        QInputMethodEvent event(QString(), formats);
        QCoreApplication::sendEvent(m_editor, &event);
    }

    QLineEdit *m_editor;
    std::shared_ptr<const TSpellChecker> m_checker;
    bool m_marked = false;
};

class TSpellingHighlighter : public QSyntaxHighlighter {
public:
    TSpellingHighlighter(QTextDocument *document, std::shared_ptr<const TSpellChecker> checker)
        : QSyntaxHighlighter(document), m_checker(std::move(checker))
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        for (const TWordSpan &word : m_checker->misspeltWords(text))
            setFormat(word.start, word.length, MisspeltFormat());
    }

private:
    std::shared_ptr<const TSpellChecker> m_checker;
};

// The context menu of a multi-line editor (QTextEdit or QPlainTextEdit, which share no base with
// these members), watched on its viewport, where the menu events arrive.
template <typename Editor>
class TTextEditSpelling : public QObject {
public:
    TTextEditSpelling(Editor *editor, std::shared_ptr<const TSpellChecker> checker)
        : QObject(editor), m_editor(editor), m_viewport(editor->viewport()), m_checker(checker)
    {
        new TSpellingHighlighter(editor->document(), std::move(checker));
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The editor may be half destroyed while its viewport still has events.
        if (event->type() != QEvent::ContextMenu || watched != m_viewport || m_editor->isReadOnly())
            return false;
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        const QTextCursor at = menuEvent->reason() == QContextMenuEvent::Mouse
                                   ? m_editor->cursorForPosition(menuEvent->pos())
                                   : m_editor->textCursor();
        const QTextBlock block = at.block();
        const QString text = block.text();
        const std::optional<TCorrection> correction =
            CorrectionAt(*m_checker, text, at.positionInBlock());
        if (!correction)
            return false;
        ShowCorrection(m_editor->createStandardContextMenu(), *correction, menuEvent->globalPos(),
                       std::bind_front(&ReplaceInBlock<Editor>, QPointer<Editor>(m_editor),
                                       block.position(), text));
        return true;
    }

private:
    Editor *m_editor;
    QWidget *m_viewport;
    std::shared_ptr<const TSpellChecker> m_checker;
};

bool IsFreeTextLineEdit(const QLineEdit *editor)
{
    const QObject *parent = editor->parent();
    return editor->echoMode() == QLineEdit::Normal && !editor->validator() &&
           editor->inputMask().isEmpty() && !qobject_cast<const TsValidatedEdit *>(editor) &&
           !qobject_cast<const QAbstractSpinBox *>(parent) &&
           !qobject_cast<const QComboBox *>(parent);
}

// Marks editor as bound; false when it already was.
bool BindOnce(QWidget *editor)
{
    static constexpr char Bound[] = "SpellingBound";
    if (editor->property(Bound).toBool())
        return false;
    editor->setProperty(Bound, true);
    return true;
}

}  // namespace

void AttachSpelling(QWidget *window, const std::shared_ptr<const TSpellChecker> &checker)
{
    if (!checker->active())
        return;
    for (QLineEdit *editor : window->findChildren<QLineEdit *>()) {
        if (IsFreeTextLineEdit(editor) && BindOnce(editor))
            new TLineEditSpelling(editor, checker);
    }
    for (QTextEdit *editor : window->findChildren<QTextEdit *>()) {
        if (!editor->isReadOnly() && BindOnce(editor))
            new TTextEditSpelling<QTextEdit>(editor, checker);
    }
    for (QPlainTextEdit *editor : window->findChildren<QPlainTextEdit *>()) {
        if (!editor->isReadOnly() && BindOnce(editor))
            new TTextEditSpelling<QPlainTextEdit>(editor, checker);
    }
}

}  // namespace qv

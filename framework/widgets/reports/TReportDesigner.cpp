/*
 * A modal dialog edits the first page of a report through one TReportDesignCanvas and a
 * TDesignHistory shared with it. Three toolbars sit above the canvas: commands with zoom, barcode
 * properties and memo font and alignment. showSelection loads the selected object's properties
 * into the controls while m_showingSelection is set, so the signals those controls emit are not
 * written back. A change made in a control goes through changeMemo or changeBarcode into the
 * canvas's changeSelected and becomes one undo step. Saving is left to a handler given by
 * setSaveHandler; without one, Save stays disabled and closing neither asks nor reverts.
 */
#include "framework/widgets/reports/TReportDesigner.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/reports/TReportDesignCanvas.h"

namespace qv {

namespace {

constexpr int MaxFontSize = 200;
// showSelection finds a barcode's rotation in this list; a rotation not listed leaves the combo
// empty.
const int Rotations[] = {0, 90, 180, 270};
// Labels are percentages, so 1.5 shows as 150%; the list starts at 100%.
const double Zooms[] = {0.5, 1, 1.5, 2, 3, 4};

}  // namespace

TReportDesigner::TReportDesigner(TReport &report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setWindowTitle(_("Report Designer"));
    setModal(true);
    resize(1000, 720);

    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(createCommandBar());
    commandRow->addWidget(m_barcodeBar = createBarcodeBar());
    commandRow->addStretch();
    auto *memoRow = new QHBoxLayout;
    memoRow->addWidget(m_memoBar = createMemoBar());
    memoRow->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Mid);
    // Only the first page is designed; a report without pages leaves m_canvas null, and every
    // control then does nothing.
    if (!report.pages().empty()) {
        m_canvas = new TReportDesignCanvas(*report.pages().front(), m_history);
        scroll->setWidget(m_canvas);
        connect(m_canvas, &TReportDesignCanvas::selectionChanged, this,
                &TReportDesigner::showSelection);
        // Undo and Redo depend on the history, so they are refreshed after each change made on the
        // canvas.
        connect(m_canvas, &TReportDesignCanvas::objectChanged, this, [this] {
            showSelection();
            updateCommands();
        });
        m_canvas->setFocus();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(commandRow);
    layout->addLayout(memoRow);
    layout->addWidget(scroll, 1);
    // Nothing is selected yet, so this disables the memo and barcode actions.
    showSelection();
    updateCommands();
}

QToolBar *TReportDesigner::createCommandBar()
{
    auto *bar = new QToolBar(this);
    m_save = bar->addAction(_("Save"), this, &TReportDesigner::save);
    m_save->setObjectName("actSave");
    m_save->setShortcut(QKeySequence::Save);
    m_undo = bar->addAction(_("Undo"), this, &TReportDesigner::undo);
    m_undo->setObjectName("actUndo");
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = bar->addAction(_("Redo"), this, &TReportDesigner::redo);
    m_redo->setObjectName("actRedo");
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    bar->addSeparator();

    auto *zoom = new QComboBox(bar);
    zoom->setObjectName("edZoom");
    for (const double z : Zooms) zoom->addItem(QStringLiteral("%1%").arg(z * 100), z);
    zoom->setCurrentIndex(zoom->findData(1.0));
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom] {
        if (m_canvas)
            m_canvas->setZoom(zoom->currentData().toDouble());
    });
    bar->addWidget(zoom);
    return bar;
}

QAction *TReportDesigner::addToggle(QToolBar *bar, const QString &name, const QString &text,
                                    const QKeySequence &shortcut)
{
    QAction *action = bar->addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setShortcut(shortcut);
    return action;
}

QToolBar *TReportDesigner::createMemoBar()
{
    auto *bar = new QToolBar(this);
    m_fontName = new QComboBox(bar);
    m_fontName->setObjectName("edFontName");
    m_fontName->setEditable(true);
    // Typed names are applied but never added to the list of families.
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontName->addItems(QFontDatabase::families());
    SetTranslationIgnored(m_fontName);
    m_fontName->setMinimumContentsLength(16);
    connect(m_fontName, &QComboBox::currentIndexChanged, this,
            [this] { applyFontName(m_fontName->currentText()); });
    connect(m_fontName->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { applyFontName(m_fontName->currentText()); });
    bar->addWidget(m_fontName);

    m_fontSize = new QSpinBox(bar);
    m_fontSize->setObjectName("edFontSize");
    m_fontSize->setRange(1, MaxFontSize);
    // Without keyboard tracking, typing 12 applies one size when editing ends rather than 1 and
    // then 12.
    m_fontSize->setKeyboardTracking(false);
    connect(m_fontSize, &QSpinBox::valueChanged, this,
            [this](int size) { changeMemo([size](TMemoView &memo) { memo.font().size = size; }); });
    bar->addWidget(m_fontSize);

    m_bold = addToggle(bar, "actBold", _("Bold"), QKeySequence::Bold);
    m_italic = addToggle(bar, "actItalic", _("Italic"), QKeySequence::Italic);
    m_underline = addToggle(bar, "actUnderline", _("Underline"), QKeySequence::Underline);
    m_strike = addToggle(bar, "actStrike", _("Strike"), QKeySequence());
    // Pointers to members let one loop connect each toggle to the font flag it sets.
    const std::pair<QAction *, bool TReportFont::*> styles[] = {
        {m_bold, &TReportFont::bold},
        {m_italic, &TReportFont::italic},
        {m_underline, &TReportFont::underline},
        {m_strike, &TReportFont::strikeOut}};
    for (const auto &[action, style] : styles) {
        // The init-capture copies the structured binding, since a lambda cannot capture it
        // directly before C++20.
        connect(action, &QAction::toggled, this, [this, style = style](bool on) {
            changeMemo([style, on](TMemoView &memo) { memo.font().*style = on; });
        });
    }
    bar->addSeparator();

    // The group is exclusive, so checking one alignment unchecks the others; the unchecked one
    // reports false and the test below ignores it.
    m_alignment = new QActionGroup(this);
    const std::tuple<const char *, QString, THAlign> alignments[] = {
        {"actAlignLeft", _("Left"), THAlign::Left},
        {"actAlignCenter", _("Center"), THAlign::Center},
        {"actAlignRight", _("Right"), THAlign::Right}};
    for (const auto &[name, text, align] : alignments) {
        QAction *action = addToggle(bar, name, text, QKeySequence());
        // The data holds the alignment as an int, which showSelection compares to check the
        // matching action.
        action->setData(int(align));
        m_alignment->addAction(action);
        connect(action, &QAction::toggled, this, [this, align = align](bool on) {
            if (on)
                changeMemo([align](TMemoView &memo) { memo.setHAlign(align); });
        });
    }
    return bar;
}

QToolBar *TReportDesigner::createBarcodeBar()
{
    auto *bar = new QToolBar(this);
    m_barType = new QComboBox(bar);
    m_barType->setObjectName("edBarType");
    // showSelection sets the index from int(barType()), so this list's order has to follow the
    // enum's values.
    for (int ordinal = 0; ordinal < BarcodeTypeCount; ++ordinal)
        m_barType->addItem(BarcodeTypeName(*BarcodeTypeFromOrdinal(ordinal)));
    connect(m_barType, &QComboBox::currentIndexChanged, this, [this](int ordinal) {
        const std::optional<TBarcodeType> type = BarcodeTypeFromOrdinal(ordinal);
        // An index without a type, such as -1 when the combo is cleared, changes nothing.
        if (!type)
            return;
        // The object keeps its length: the bars of the new type are zoomed to fill it.
        changeBarcode([type](TBarcodeView &barcode) {
            const QRectF rect = barcode.rect();
            barcode.setBarType(*type);
            SetDesignRect(barcode, rect);
        });
    });
    bar->addWidget(m_barType);

    m_showText = new QCheckBox(_("Show Text"), bar);
    m_showText->setObjectName("chkShowText");
    connect(m_showText, &QCheckBox::toggled, this, [this](bool on) {
        changeBarcode([on](TBarcodeView &barcode) { barcode.setShowText(on); });
    });
    bar->addWidget(m_showText);

    bar->addWidget(new QLabel(_("Rotation:"), bar));
    m_rotation = new QComboBox(bar);
    m_rotation->setObjectName("edRotation");
    for (const int degrees : Rotations) m_rotation->addItem(QString::number(degrees), degrees);
    connect(m_rotation, &QComboBox::currentIndexChanged, this, [this] {
        const int degrees = m_rotation->currentData().toInt();
        // A quarter turn turns the box with the code.
        changeBarcode([degrees](TBarcodeView &barcode) {
            // Going from 0 to 90 degrees turns a 100 by 30 box into 30 by 100; going from 90 to
            // 270 keeps its size.
            const bool wasVertical = barcode.standsVertical();
            QRectF rect = barcode.rect();
            barcode.setRotation(degrees);
            if (barcode.standsVertical() != wasVertical)
                rect.setSize(rect.size().transposed());
            SetDesignRect(barcode, rect);
        });
    });
    bar->addWidget(m_rotation);
    return bar;
}

void TReportDesigner::setSaveHandler(TReportSaveHandler handler)
{
    m_saveHandler = std::move(handler);
    // Save becomes enabled as soon as a handler exists.
    updateCommands();
}

bool TReportDesigner::save()
{
    // A failing handler leaves the history unmarked, so the report still counts as modified.
    if (!m_saveHandler || !m_saveHandler(m_report))
        return false;
    m_history.markSaved();
    updateCommands();
    return true;
}

void TReportDesigner::reject()
{
    // Escape or the close button reach here. Yes saves and closes only if saving worked, otherwise
    // the dialog stays open; No undoes everything back to the saved state and then closes.
    if (m_saveHandler && isModified()) {
        if (ShowConfirmBox(_("The report has been changed."), _("Do you wish to save the changes?"),
                           false) == mrYes) {
            if (save())
                accept();
            return;
        }
        m_history.revertToSaved();
    }
    QDialog::reject();
}

void TReportDesigner::undo()
{
    // The history returns the object it changed, or null when there was nothing to undo.
    showStep(m_history.undo());
}

void TReportDesigner::redo()
{
    showStep(m_history.redo());
}

void TReportDesigner::showStep(TReportView *changed)
{
    // Repainting is needed even when the object was already selected, since select then returns
    // without repainting.
    if (changed && m_canvas) {
        m_canvas->select(changed);
        m_canvas->update();
        showSelection();
    }
    updateCommands();
}

void TReportDesigner::changeMemo(const std::function<void(TMemoView &)> &change)
{
    // Guards against writing back values while showSelection loads the controls, and against
    // having no canvas.
    if (m_showingSelection || !m_canvas)
        return;
    m_canvas->changeSelected([&change](TReportView &object) {
        // If the selected object is not a memo, the change is left out.
        if (auto *memo = dynamic_cast<TMemoView *>(&object))
            change(*memo);
    });
}

void TReportDesigner::changeBarcode(const std::function<void(TBarcodeView &)> &change)
{
    if (m_showingSelection || !m_canvas)
        return;
    m_canvas->changeSelected([&change](TReportView &object) {
        if (auto *barcode = dynamic_cast<TBarcodeView *>(&object))
            change(*barcode);
    });
}

void TReportDesigner::applyFontName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // A blank name is not applied; the field shows the selected memo's font name again.
    if (trimmed.isEmpty()) {
        showSelection();
        return;
    }
    changeMemo([&trimmed](TMemoView &memo) { memo.font().name = trimmed; });
}

void TReportDesigner::showSelection()
{
    TReportView *selected = m_canvas ? m_canvas->selected() : nullptr;
    const auto *memo = dynamic_cast<const TMemoView *>(selected);
    const auto *barcode = dynamic_cast<const TBarcodeView *>(selected);
    // Set before any control is touched, because every setter below emits the signals that would
    // change the object.
    m_showingSelection = true;
    // The actions themselves, so that their shortcuts follow.
    for (QAction *action : m_memoBar->actions()) action->setEnabled(memo);
    for (QAction *action : m_barcodeBar->actions()) action->setEnabled(barcode);
    if (memo) {
        m_fontName->setCurrentText(memo->font().name);
        m_fontSize->setValue(memo->font().size);
        m_bold->setChecked(memo->font().bold);
        m_italic->setChecked(memo->font().italic);
        m_underline->setChecked(memo->font().underline);
        m_strike->setChecked(memo->font().strikeOut);
        for (QAction *action : m_alignment->actions())
            action->setChecked(action->data().toInt() == int(memo->hAlign()));
    }
    // Without a barcode the combos are cleared with index -1, and the guard keeps that from
    // reaching any object.
    m_barType->setCurrentIndex(barcode ? int(barcode->barType()) : -1);
    m_showText->setChecked(barcode && barcode->showText());
    m_rotation->setCurrentIndex(barcode ? m_rotation->findData(barcode->rotation()) : -1);
    // Without a memo only the font name is cleared; size and style toggles keep their last values
    // but stay disabled.
    if (!memo)
        m_fontName->setCurrentText(QString());
    m_showingSelection = false;
}

void TReportDesigner::updateCommands()
{
    // Save depends on having a handler, not on whether the report was changed.
    m_save->setEnabled(bool(m_saveHandler));
    m_undo->setEnabled(m_history.canUndo());
    m_redo->setEnabled(m_history.canRedo());
}

}  // namespace qv

#include "labels/TfrmLabelFormat.h"

#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/MemTable.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsScrollingPage.h"
#include "framework/widgets/grid/SortStatus.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/language/FormTranslation.h"
#include "labels/BarcodeTypeList.h"
#include "labels/Commands.h"
#include "labels/DataSetRecord.h"
#include "labels/FieldControlBinding.h"
#include "labels/FieldGridDelegate.h"
#include "labels/FormatFieldGrid.h"
#include "labels/FormatLimits.h"
#include "labels/FormatRecordRules.h"
#include "labels/LabelTables.h"
#include "labels/PaperTypes.h"
#include "labels/TData.h"
#include "ui_TfrmLabelFormat.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>

namespace qv {

namespace {

const QString RecIdField = QStringLiteral("RecID");
// The format table's "Name" index is its first.
constexpr int NameIndexNo = 0;

// The captions of the field grid's columns, by field.
struct GridCaption {
    const char *field;
    const char *caption;
};
constexpr GridCaption GridCaptions[] = {
    {"RecId", N_("Field")},         {"Print", N_("Print")},         {"Field", N_("Field Name")},
    {"Format", N_("Format")},       {"Left", N_("Left")},           {"Top", N_("Top")},
    {"Width", N_("Width")},         {"Alignment", N_("Alignment")}, {"FontName", N_("Font Name")},
    {"FontSize", N_("Size")},       {"Bold", N_("Bold")},           {"Italic", N_("Italic")},
    {"Underline", N_("Underline")}, {"Strike", N_("Strike")},       {"FitToPrint", N_("Fit")},
};

bool IsEditing(const TDataSet &dataSet)
{
    return dataSet.state() == TDataSetState::Edit || dataSet.state() == TDataSetState::Insert;
}

// The current format's key; nothing for a format being inserted or an empty table.
QVariant CurrentKey(const TDataSet &formats)
{
    if (!formats.active() || formats.isEmpty() || formats.state() == TDataSetState::Insert)
        return {};
    return formats.fieldByName(RecIdField).value();
}

// The width a box or a grid cell needs to show the text whole: the text, the frame on both sides
// and the few pixels of margin and caret a line edit or a cell keeps.
int TextBoxWidth(const QWidget &control, const QString &text)
{
    constexpr int MarginsAndCaret = 12;
    return control.fontMetrics().horizontalAdvance(text) +
           2 * control.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + MarginsAndCaret;
}

void ShowRefusal(const EFormatRefused &refusal)
{
    ShowErrorBox(_(refusal.what()), QString(), false);
}

}  // namespace

TfrmLabelFormat::TfrmLabelFormat(TDatabase &database, QWidget *owner)
    : TsBaseChildForm(owner),
      ui(std::make_unique<Ui::TfrmLabelFormat>()),
      m_formats(std::make_unique<TTable>(database)),
      m_fields(std::make_unique<TMemTable>(FieldGridTableDef()))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmLabelFormat"));
    // The tool bar panel lays out its controls itself, in the order given here.
    auto *toolBar = static_cast<QBoxLayout *>(ui->sToolBarPanel1->layout());
    for (QWidget *control :
         {static_cast<QWidget *>(ui->sDBNavEditPanel1), static_cast<QWidget *>(ui->btnSearch),
          static_cast<QWidget *>(ui->btnDuplicate), static_cast<QWidget *>(ui->btnTemplate),
          static_cast<QWidget *>(ui->btnHelp), static_cast<QWidget *>(ui->btnExit)})
        toolBar->addWidget(control);
    toolBar->addStretch();

    // Printer and field names are names, in every language.
    for (QComboBox *names : {ui->edPrinter, ui->edBarcodeField, ui->edImageField})
        SetTranslationIgnored(names);
    m_preview = std::make_unique<TFormatPreview>(*ui->frxPreview1);
    m_findDialog = new TDBFindDlg(this);
    m_findDialog->setObjectName(QStringLiteral("DBFindDlg1"));
    // Searching finds formats, as the main window's search finds items.
    m_findDialog->setTableName(m_formats.get());
    m_findDialog->setAutoEdit(false);

    m_formats->OnNewRecord = [this](TDataSet &) { tblFmtNewRecord(); };
    m_formats->BeforePost = [this](TDataSet &) { tblFmtBeforePost(); };
    for (TDBEdit *editor : findChildren<TDBEdit *>()) editor->setDataSource(m_formats.get());
    ui->sDBNavEditPanel1->setDataSource(m_formats.get());
    ui->grdFmt->setDataSet(m_formats.get());
    ui->grdFmt->setKeyFieldNames(RecIdField);
    ui->grdFmt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdFmt->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->splMain->setStretchFactor(1, 1);
    TsScrollingPage::wrap(*ui->cxTabSheet4);
    sizeToShowWhole();
    fillLists();
    setupFieldGrid();
    connectControls();
}

TfrmLabelFormat::~TfrmLabelFormat()
{
    for (TDBEdit *editor : findChildren<TDBEdit *>()) editor->setDataSource(nullptr);
    ui->grdFmt->setDataSet(nullptr);
    ui->grdLbl->setDataSet(nullptr);
    ui->sDBNavEditPanel1->setDataSource(nullptr);
    // Closing the tables as they go must reach nothing of a window half taken down.
    m_formats->disconnect();
    m_fields->disconnect();
}

void TfrmLabelFormat::sizeToShowWhole()
{
    // Room for the longest length a box holds and for the widest name the list can show.
    for (TDBEdit *box : findChildren<TDBEdit *>())
        if (box->property("DisplayFormat").toString().endsWith(QLatin1String(" mm")))
            box->setMinimumWidth(TextBoxWidth(*box, QStringLiteral("000.0 mm")));
    const TTableDef formats = FormatsTableDef();
    const int nameLength = formats.Fields[size_t(formats.fieldIndex(QStringLiteral("Name")))].Units;
    TscxGrid &list = *ui->grdFmt;
    list.setMinimumWidth(list.verticalHeader()->sizeHint().width() +
                         TextBoxWidth(list, QString(nameLength, u'W')) +
                         list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TfrmLabelFormat::fillLists()
{
    ui->cxPageControl1->setCurrentIndex(0);
    for (const TBarcodeTypeListItem &type : BarcodeTypeListItems())
        ui->edBarcodeType->addItem(type.name, type.value);
    ui->edPaperType->clear();
    for (const TPaperType &paper : PaperTypes())
        ui->edPaperType->addItem(QString::fromUtf8(paper.name), paper.paperCode);
    ui->edPaperType->view()->setMinimumWidth(300);
    // Paper sizes and the item table's field names are shown as the printers and tables name
    // them.
    for (QComboBox *names : {ui->edPaperType, ui->edBarcodeField, ui->edImageField})
        SetTranslationIgnored(names);
    // Named by the label printers when the formats are opened.
    for (int slot = 0; slot < int(std::tuple_size_v<TLabelPrinterNames>); ++slot)
        ui->edPrinter->addItem(QString(), slot);
    // Translated with the window's other texts, which it is not yet.
    ui->edOrientation->addItem(N_("Portrait"), 0);
    ui->edOrientation->addItem(N_("Landscape"), 1);
    for (int angle : {0, 90, 180, 270}) ui->edAngle->addItem(QString::number(angle), angle);
    const QStringList alignments = AlignmentNames();
    for (int code = 0; code < alignments.size(); ++code)
        ui->edBarcodeAlignment->addItem(alignments[code], code);

    m_binding = new TFieldControlBinding(*m_formats, this);
    const struct {
        QCheckBox *box;
        const char *field;
    } checks[] = {{ui->cxDBCheckBox80, "DoNotOverrideDriver"},
                  {ui->edPrintBarcode, "PrintBarcode"},
                  {ui->edBarShowText, "BarcodeText"},
                  {ui->edCheckSum, "BarcodeChecksum"},
                  {ui->edPrintImage, "PrintImage"},
                  {ui->edImageCenter, "ImageCenter"}};
    for (const auto &check : checks) m_binding->bindCheckBox(check.box, QLatin1String(check.field));
    const struct {
        QComboBox *list;
        const char *field;
    } values[] = {{ui->edPrinter, "DefaultPrinter"},  {ui->edPaperType, "PaperType"},
                  {ui->edOrientation, "Orientation"}, {ui->edBarcodeType, "BarcodeType"},
                  {ui->edAngle, "BarcodeAngle"},      {ui->edBarcodeAlignment, "BarcodeAlign"}};
    for (const auto &value : values)
        m_binding->bindValueList(value.list, QLatin1String(value.field));
    m_binding->bindTextList(ui->edBarTextFont, QStringLiteral("BarcodeTextFont"));
    m_binding->bindTextList(ui->edBarcodeField, QStringLiteral("Barcode"));
    m_binding->bindTextList(ui->edImageField, QStringLiteral("ImageF"));
}

void TfrmLabelFormat::setupFieldGrid()
{
    auto *delegate = new TFieldGridDelegate(*m_fields, ui->grdLbl);
    ui->grdLbl->setItemDelegate(delegate);
    ui->grdLbl->setDataSet(m_fields.get());
    ui->grdLbl->setSortingEnabled(false);
    ui->grdLbl->setWordWrap(false);
    ui->grdLbl->viewport()->installEventFilter(this);
}

void TfrmLabelFormat::connectControls()
{
    ConnectCommandButtons(this,
                          {{ui->btnSearch, Command::Find},
                           {ui->btnDuplicate, Command::DuplicateFormat},
                           {ui->btnTemplate, Command::FormatFromTemplate},
                           {ui->btnHelp, Command::Help},
                           {ui->btnExit, Command::Close},
                           {ui->btnZoomIn, Command::ZoomIn},
                           {ui->btnZoomOut, Command::ZoomOut},
                           {ui->btnAllLines, Command::AllFrameLines},
                           {ui->btnLeftLine, Command::ToggleLeftFrameLine},
                           {ui->btnRightLine, Command::ToggleRightFrameLine},
                           {ui->btnTopLine, Command::ToggleTopFrameLine},
                           {ui->btnBottomLine, Command::ToggleBottomFrameLine},
                           {ui->btnNoFrame, Command::NoFrameLines},
                           {ui->btnEdit, Command::OpenDesigner}},
                          [this](int tag) { ButtonClick(tag); });
    connect(ui->btnBrowse, &QToolButton::clicked, this,
            &TfrmLabelFormat::edImageFieldNamePropertiesButtonClick);
    connect(ui->edImageFieldName, &TDBEdit::userChanged, this,
            &TfrmLabelFormat::cxDBTextEdit21PropertiesEditValueChanged);
    // Typing into a data editor starts editing the format, as any other edit of it does.
    for (TDBEdit *editor : findChildren<TDBEdit *>())
        connect(editor, &QLineEdit::textEdited, this, [this] {
            if (m_formats->state() == TDataSetState::Browse && !m_formats->isEmpty())
                m_formats->edit();
        });
    connect(m_binding, &TFieldControlBinding::userChanged, this, [this](QWidget *control) {
        if (control == ui->edPaperType)
            edPaperTypePropertiesEditValueChanged();
        else if (control == ui->edImageField)
            edImageFieldPropertiesEditValueChanged();
    });
    connect(ui->cxDBTextEdit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int caret = ui->cxDBTextEdit1->cursorPosition();
        ui->cxDBTextEdit1->setText(text.toUpper());
        ui->cxDBTextEdit1->setCursorPosition(caret);
    });
    connect(m_fields.get(), &TDataSet::stateChanged, this, &TfrmLabelFormat::tblLfdStateChanged);
    // A cell being typed in belongs to the format like a text being typed, and goes into its own
    // row before the rows are copied into the format, which moves through them.
    connect(m_formats.get(), &TDataSet::updateRecord, ui->grdLbl, &TGridView::commitEditor);
    connect(ui->grdFmt, &TGridView::focusedRecordChanged, this,
            &TfrmLabelFormat::grdFmtViewFocusedRecordChanged);
    connect(m_formats.get(), &TDataSet::recordChanged, this, &TfrmLabelFormat::showRecordRules);
    connect(m_formats.get(), &TDataSet::dataReset, this, &TfrmLabelFormat::showRecordRules);
    connect(m_formats.get(), &TDataSet::stateChanged, this, &TfrmLabelFormat::showRecordRules);

    // A refused post leaves the format in its edit state with what was typed.
    QToolButton *post = ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbPost);
    disconnect(post, &QToolButton::clicked, ui->sDBNavEditPanel1->sDBNavigator, nullptr);
    connect(post, &QToolButton::clicked, this, &TfrmLabelFormat::postFormat);
}

void TfrmLabelFormat::processBeforeCreate()
{
    TGridSetup setup;
    setup.mainView = ui->grdFmt;
    setup.warnToSave = true;
    setup.navPanel = ui->sDBNavEditPanel1;
    // The format list's search and sort status.
    setup.createStatusBar = true;
    setFormGridViews(setup);
    // The main window offers the formats in a list of its own. It is told first, so that a
    // preview that cannot be built afterwards keeps nothing stored from it.
    for (auto *event : {&m_formats->AfterPost, &m_formats->AfterDelete}) {
        *event = [this, inherited = *event](TDataSet &dataSet) {
            emit formatsChanged();
            if (MainForm())
                PostAppMessage(MainForm(), WM_REFRESHDATA);
            if (inherited)
                inherited(dataSet);
        };
    }
    setFormDetails(ui->sToolBarPanel1, m_findDialog);
    m_fields->open();
    AppendFieldGridRows(*m_fields);
    // A row the user changed reaches the format at once, so the format counts as changed and is
    // stored (or given up) with its other values.
    m_fields->AfterPost = [this](TDataSet &) {
        if (m_updatePreviewScreen && !m_fillingFieldGrid && m_formats->active() &&
            (!m_formats->isEmpty() || m_formats->state() == TDataSetState::Insert))
            CopyFieldGridRowToFormat(*m_fields, *m_formats);
    };
    captionFieldGrid();
}

void TfrmLabelFormat::captionFormatList()
{
    if (!m_formats->active())
        return;
    ui->grdFmt->model()->setHeaderData(m_formats->definition().fieldIndex(QStringLiteral("Name")),
                                       Qt::Horizontal, _("Name"));
}

void TfrmLabelFormat::setCaptionSuffix(const char *suffix)
{
    m_captionSuffix = suffix;
    showTitle();
}

void TfrmLabelFormat::showTitle()
{
    setWindowTitle(LabelFormatsCaption(m_captionSuffix));
}

void TfrmLabelFormat::processAfterTranslate()
{
    TsBaseChildForm::processAfterTranslate();
    showTitle();
    captionFieldGrid();
    captionFormatList();
    UpdateFormatSortStatus();
}

void TfrmLabelFormat::captionFieldGrid()
{
    for (const GridCaption &column : GridCaptions)
        ui->grdLbl->model()->setHeaderData(
            m_fields->definition().fieldIndex(QLatin1String(column.field)), Qt::Horizontal,
            _(column.caption));
    QHeaderView &header = *ui->grdLbl->horizontalHeader();
    header.setSectionResizeMode(QHeaderView::ResizeToContents);
    fitFieldNameColumn();
}

void TfrmLabelFormat::fitFieldNameColumn()
{
    TGridView &grid = *ui->grdLbl;
    QHeaderView &header = *grid.horizontalHeader();
    const int names = m_fields->definition().fieldIndex(QStringLiteral("Field"));
    int others = 0;
    for (int column = 0; column < header.count(); ++column)
        if (column != names && !header.isSectionHidden(column))
            others += header.sectionSize(column);
    const int needed = std::max(header.sectionSizeHint(names),
                                static_cast<QAbstractItemView &>(grid).sizeHintForColumn(names));
    header.setSectionResizeMode(names, grid.viewport()->width() - others >= needed
                                           ? QHeaderView::Stretch
                                           : QHeaderView::ResizeToContents);
}

bool TfrmLabelFormat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->grdLbl->viewport() && event->type() == QEvent::Resize)
        fitFieldNameColumn();
    return TsBaseChildForm::eventFilter(watched, event);
}

void TfrmLabelFormat::openFormats(const QString &formatTable, const QString &itemTable,
                                  const QString &labelType, const TLabelPrinterNames &printerNames,
                                  const QString &extraNames)
{
    m_pictureDir = AppSystemSettings.PictureDir;
    m_labelType = labelType;
    for (int slot = 0; slot < int(printerNames.size()); ++slot)
        ui->edPrinter->setItemText(slot, printerNames[size_t(slot)]);
    fillFieldNames(itemTable, extraNames);

    m_formats->setTableName(formatTable);
    m_formats->setIndexName(QStringLiteral("Name"));
    m_formats->open();
    if (!labelType.isEmpty())
        m_formats->setRange({labelType}, {labelType});
    // The list as designed shows the name alone, first, where the search types into it; the
    // user's stored layout needs the columns of the open table.
    QHeaderView &header = *ui->grdFmt->horizontalHeader();
    const int name = m_formats->definition().fieldIndex(QStringLiteral("Name"));
    for (int column = 0; column < m_formats->fieldCount(); ++column)
        header.setSectionHidden(column, column != name);
    header.moveSection(header.visualIndex(name), 0);
    header.setStretchLastSection(true);
    captionFormatList();
    restoreGridLayouts();

    ui->cxPageControl1->setEnabled(!m_formats->isEmpty());
    // The field and printer names widen their lists.
    growToShowControls();
    updateToolBarNavigator();
    UpdateFormatSortStatus();
    if (m_formats->isEmpty())
        return;
    // Filled with the guard down, so that opening leaves the format unedited.
    SetLabelFields();
    BuildFormatPreview();
}

void TfrmLabelFormat::fillFieldNames(const QString &itemTable, const QString &extraNames)
{
    QStringList names;
    for (const QString &name : extraNames.split(u'\t', Qt::SkipEmptyParts))
        names << QStringLiteral("* ") + name;
    {
        const auto items = NewTable(m_formats->database(), itemTable, QString(), true);
        for (int i = 0; i < items->fieldCount(); ++i) names << items->field(i).name();
    }
    auto *delegate = static_cast<TFieldGridDelegate *>(ui->grdLbl->itemDelegate());
    delegate->setFieldNames(names);
    delegate->setFieldCaptions(ItemFieldCaptions());
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    for (QComboBox *list : {ui->edBarcodeField, ui->edImageField}) {
        // The empty entry clears the choice.
        list->addItem(QString());
        list->addItems(sorted);
    }
    m_binding->showFields();
}

void TfrmLabelFormat::formClose(TCloseAction &action)
{
    // A cell still being typed in makes the format edited, so that closing stores it.
    ui->grdLbl->commitEditor();
    m_updatePreviewScreen = false;
    bool closing = false;
    // A window that stays open (a refused post, a search still running, any failure) goes on
    // following the user's edits.
    const auto stayingOpen = qScopeGuard([&] {
        if (!closing)
            m_updatePreviewScreen = true;
    });
    try {
        TsBaseChildForm::formClose(action);
    } catch (const EFormatRefused &) {
        action = TCloseAction::caNone;
    }
    closing = action != TCloseAction::caNone;
}

void TfrmLabelFormat::afterDataUpdate(TdbActionType action)
{
    // A cancelled format takes back the rows typed into the field grid too.
    if (action == TdbActionType::dbCancel && !m_building && m_updatePreviewScreen) {
        m_updatePreviewScreen = false;
        SetLabelFields();
    }
    // The build comes back to its format itself.
    if (m_building)
        return;
    UpdateFormatSortStatus();
    BuildFormatPreview();
}

void TfrmLabelFormat::appMessage(TAppMessage &message)
{
    TsBaseChildForm::appMessage(message);
    if (message.number() == WM_LABELPREVIEW)
        BuildFormatPreview();
}

void TfrmLabelFormat::UpdateFormatSortStatus()
{
    if (!ShowSortStatus(*ui->grdFmt, statusBar(), QString(), QString()))
        SyncIndexColumn(*ui->grdFmt, NameIndexNo,
                        m_formats->definition().fieldIndex(QStringLiteral("Name")));
}

void TfrmLabelFormat::tblFmtNewRecord()
{
    m_updatePreviewScreen = false;
    const auto restore = qScopeGuard([this] { m_updatePreviewScreen = true; });
    SetNewFormatDefaults(*m_formats);
    // The rows of the format left behind must not be stored with the new one.
    {
        const QScopedValueRollback filling(m_fillingFieldGrid, true);
        CopyFormatToFieldGrid(*m_formats, *m_fields);
        m_fieldGridKey = QVariant();
    }
    ui->cxPageControl1->setEnabled(true);
}

void TfrmLabelFormat::tblFmtBeforePost()
{
    // Told here, whichever command is leaving the format: the Post button, a move to another
    // format, a new one, a preview build or the closing window.
    try {
        CheckFormatSizes(*m_formats);
    } catch (const EFormatRefused &refusal) {
        ShowRefusal(refusal);
        throw;
    }
    CopyFieldGridToFormat(*m_fields, *m_formats);
    if (const auto breach = FirstNumberBeyondLimits(TDataSetRecord(*m_formats))) {
        ShowErrorBox(breach->heading(), breach->place(), false);
        throw EFormatNumberRefused();
    }
    m_formats->fieldByName(QStringLiteral("Type")).setAsString(m_labelType);
    m_formats->fieldByName(QStringLiteral("Username")).setAsString(AppSystemSettings.Username);
    m_formats->fieldByName(QStringLiteral("DateModified")).setAsDateTime(Now());
}

void TfrmLabelFormat::commitTyping()
{
    for (TDBEdit *editor : findChildren<TDBEdit *>()) editor->commitText();
}

void TfrmLabelFormat::postFormat()
{
    try {
        ui->sDBNavEditPanel1->sDBNavigator->PostButtonClick();
    } catch (const EFormatRefused &) {
        // Told by the check; the format stays in its edit state.
    }
}

void TfrmLabelFormat::tblLfdStateChanged()
{
    // An edit in the field grid makes the format edited; its rows reach it when it is stored.
    if (m_fields->state() == TDataSetState::Edit && m_updatePreviewScreen && m_formats->active() &&
        !m_formats->isEmpty())
        m_formats->edit();
}

void TfrmLabelFormat::SetLabelFields()
{
    const auto restore = qScopeGuard([this] { m_updatePreviewScreen = true; });
    const QScopedValueRollback filling(m_fillingFieldGrid, true);
    m_fieldGridKey = CurrentKey(*m_formats);
    CopyFormatToFieldGrid(*m_formats, *m_fields);
}

void TfrmLabelFormat::grdFmtViewFocusedRecordChanged()
{
    if (isLoaded())
        followCurrentFormat();
}

void TfrmLabelFormat::followCurrentFormat()
{
    if (m_building || m_formats->isEmpty() || m_formats->state() != TDataSetState::Browse)
        return;
    const QVariant key = CurrentKey(*m_formats);
    if (key == m_fieldGridKey)
        return;
    PostAppMessage(this, WM_LABELPREVIEW);
    m_updatePreviewScreen = false;
    SetLabelFields();
}

void TfrmLabelFormat::showRecordRules()
{
    const bool hasFormat = m_formats->active() &&
                           (!m_formats->isEmpty() || m_formats->state() != TDataSetState::Browse);
    ui->cxPageControl1->setEnabled(hasFormat);
    if (!hasFormat)
        return;
    // The name index begins with the type: typing in the list searches the names of the
    // current format's type.
    ui->grdFmt->setFirstKeyValue(m_formats->fieldByName(QStringLiteral("Type")).value());
    ui->edImageFieldName->setEnabled(
        m_formats->fieldByName(QStringLiteral("ImageF")).asString().isEmpty());
    ui->edImageField->setEnabled(
        m_formats->fieldByName(QStringLiteral("Image")).asString().isEmpty());
    const int code = m_formats->fieldByName(QStringLiteral("PaperType")).asInteger();
    TPaperSizeEditors editors;
    for (const TPaperType &paper : PaperTypes())
        if (paper.paperCode == code) {
            editors = PaperSizeEditorsFor(paper);
            break;
        }
    ui->edPaperWidth->setEnabled(editors.width);
    ui->edPaperHeight->setEnabled(editors.height);
    if (!m_building)
        followCurrentFormat();
}

void TfrmLabelFormat::edPaperTypePropertiesEditValueChanged()
{
    if (!m_updatePreviewScreen)
        return;
    // The list holds the paper types in their order, under their names in the language shown.
    const int chosen = ui->edPaperType->currentIndex();
    if (chosen < 0 || size_t(chosen) >= PaperTypes().size())
        return;
    const TPaperSizeEditors editors = ApplyPaperType(*m_formats, PaperTypes()[size_t(chosen)]);
    ui->edPaperWidth->setEnabled(editors.width);
    ui->edPaperHeight->setEnabled(editors.height);
}

void TfrmLabelFormat::edImageFieldPropertiesEditValueChanged()
{
    const bool noField = ui->edImageField->currentText().isEmpty();
    ui->edImageFieldName->setEnabled(noField);
    if (noField)
        return;
    m_formats->edit();
    m_formats->fieldByName(QStringLiteral("Image")).setAsString(QString());
}

void TfrmLabelFormat::cxDBTextEdit21PropertiesEditValueChanged()
{
    const bool noFile = ui->edImageFieldName->text().isEmpty();
    ui->edImageField->setEnabled(noFile);
    if (noFile)
        return;
    m_formats->edit();
    m_formats->fieldByName(QStringLiteral("ImageF")).setAsString(QString());
}

TFormatPreviewControls TfrmLabelFormat::previewControls() const
{
    TFormatPreviewControls c;
    const TDataSet &f = *m_formats;
    if (f.isEmpty() && f.state() == TDataSetState::Browse)
        return c;
    const auto number = [&](const char *column) {
        return f.fieldByName(QLatin1String(column)).asFloat();
    };
    const auto text = [&](const char *column) {
        return f.fieldByName(QLatin1String(column)).asString();
    };
    const auto on = [&](const char *column) {
        return f.fieldByName(QLatin1String(column)).asBoolean();
    };
    c.paperWidth = number("PaperWidth");
    c.paperHeight = number("PaperHeight");
    c.orientation = int(number("Orientation"));
    c.left = number("MarginLeft");
    c.top = number("MarginTop");
    c.boxWidth = number("Width");
    c.boxHeight = number("Height");
    c.pitchHorz = number("HorizontalPitch");
    c.columns = number("NoofColumns");
    c.printBarcode = on("PrintBarcode");
    c.barLeft = number("BarcodeX");
    c.barTop = number("BarcodeY");
    c.barWidth = number("BarcodeW");
    c.barHeight = number("BarcodeH");
    c.barcodeType = int(number("BarcodeType"));
    c.barShowText = on("BarcodeText");
    c.barTextSize = text("BarcodeTextSize");
    c.barTextFont = text("BarcodeTextFont");
    // The angle list shows only its four angles.
    const int angle = ui->edAngle->findData(number("BarcodeAngle"));
    c.angle = angle >= 0 ? ui->edAngle->itemText(angle) : QString();
    c.checkSum = on("BarcodeChecksum");
    c.barcodeAlignment = int(number("BarcodeAlign"));
    return c;
}

void TfrmLabelFormat::BuildFormatPreview()
{
    if (!m_updatePreviewScreen || !m_formats->active())
        return;
    const QVariant key = CurrentKey(*m_formats);
    m_updatePreviewScreen = false;
    m_building = true;
    // The window keeps its focus: taking it away would store a text being typed into the
    // record the build is about to leave.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->grdFmt->beginUpdate();

    std::exception_ptr failure;
    try {
        m_preview->BuildFormatPreview(previewControls(), *m_formats, m_frameLines);
    } catch (...) {
        failure = std::current_exception();
    }
    m_updatePreviewScreen = true;
    try {
        returnToFormat(key);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    ui->grdFmt->endUpdate();
    QApplication::restoreOverrideCursor();
    m_building = false;
    followCurrentFormat();
    if (failure)
        std::rethrow_exception(failure);
}

void TfrmLabelFormat::returnToFormat(QVariant key)
{
    if (IsEditing(*m_formats)) {
        if (!m_formats->modified()) {
            m_formats->cancel();
        } else {
            try {
                m_formats->post();
            } catch (const EFormatRefused &) {
                return;
            }
            // A new format has its key only once it is stored; the user stays on it.
            if (!key.isValid())
                key = CurrentKey(*m_formats);
        }
    }
    if (key.isValid() && m_formats->locate(RecIdField, {key}))
        return;
    m_formats->first();
}

}  // namespace qv

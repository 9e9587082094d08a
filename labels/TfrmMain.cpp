#include "labels/TfrmMain.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/FileRoutines.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/SortStatus.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/grid/TGridLayout.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/services/MessageSounds.h"
#include "framework/widgets/services/Skins.h"
#include "framework/widgets/windows/DialogPresets.h"
#include "labels/DataSetRecord.h"
#include "labels/ItemRules.h"
#include "labels/ItemScale.h"
#include "labels/ItemScanner.h"
#include "labels/LabelReport.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"
#include "labels/TData.h"
#include "labels/TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMetaObject>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// The item grid shows these fields, in this order, under these captions; each belongs to the
// index entry of the same position (entry 0 is the engine's own order).
struct GridColumn {
    const char *field;
    const char *caption;
    const char *index;
};
constexpr GridColumn GridColumns[] = {{"LabelNo", N_("Number"), "Label Number"},
                                      {"ItemCode", N_("Style"), "Item Code"},
                                      {"Description", "Description", "Description"}};

// Where the picture picker opens: at the editor's picture, else in its folder, else in the
// pictures folder of the settings; a relative name would otherwise be taken from wherever the
// program happened to be started.
QString PicturePickerStart(const QString &editorText)
{
    const QFileInfo named(editorText);
    if (editorText.isEmpty() || named.isRelative() || !named.dir().exists())
        return AppSystemSettings.PictureDir;
    return named.exists() ? named.absoluteFilePath() : named.absolutePath();
}

// The zoom combo shows its percent as the language writes one ("120 %" in French).
QString ZoomText(const QString &percent)
{
    return percent.isEmpty() ? percent : _("%1%").arg(percent);
}

// Nothing locks an item while it is edited: when another workstation saved it after the edit began,
// the user decides what becomes of both changes. Reload, the default, loses neither.
TStoredChangeAnswer AskAboutItemSavedElsewhere()
{
    const QString message =
        _("Keep Theirs: drop your changes and show the item as saved there.") + u'\n' +
        _("Reload: show the item as saved there with your changes on it, to check and save "
          "again.") +
        u'\n' + _("Save Over: save the item as you see it, in place of theirs.");
    switch (ShowChoiceBox(_("Another workstation changed this item."), message,
                          {_("&Keep Theirs"), _("&Reload"), _("&Save Over")}, 1)) {
        case 0:
            return TStoredChangeAnswer::KeepStored;
        case 1:
            return TStoredChangeAnswer::Reload;
        case 2:
            return TStoredChangeAnswer::SaveOver;
        default:
            return TStoredChangeAnswer::Stop;
    }
}

std::vector<QVariant> CurrentValues(const TDataSet &dataSet)
{
    std::vector<QVariant> values;
    values.reserve(size_t(dataSet.fieldCount()));
    for (int i = 0; i < dataSet.fieldCount(); ++i) values.push_back(dataSet.field(i).value());
    return values;
}

bool HoldsValues(const TDataSet &dataSet, const std::vector<QVariant> &values)
{
    if (int(values.size()) != dataSet.fieldCount())
        return false;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (dataSet.field(i).value() != values[size_t(i)])
            return false;
    return true;
}

int fieldColumn(const TDataSet &dataSet, const char *field)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (dataSet.field(i).name() == QLatin1String(field))
            return i;
    return -1;
}

}  // namespace

TfrmMain::TfrmMain(QWidget *owner)
    : TsBaseMainForm(owner),
      ui(std::make_unique<Ui::TfrmMain>()),
      m_items(std::make_unique<TTable>(DataNexus->dbApp)),
      m_formats(std::make_unique<TTable>(DataNexus->dbApp))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmMain"));
    // The tool bar panel lays out its controls itself, in the order of the definition.
    auto *toolBar = static_cast<QBoxLayout *>(ui->sToolBarPanel1->layout());
    for (QWidget *control :
         {static_cast<QWidget *>(ui->sDBNavEditPanel1), static_cast<QWidget *>(ui->btnSearch),
          static_cast<QWidget *>(ui->btnFilter), static_cast<QWidget *>(ui->btnDuplicate),
          static_cast<QWidget *>(ui->btnExit)})
        toolBar->addWidget(control);
    toolBar->addStretch();
    m_items->setTableName(QLatin1String(LabelsTableName));
    m_items->setIndexName(QStringLiteral("Label Number"));
    m_items->OnStoredRecordChanged = [](TDataSet &) { return AskAboutItemSavedElsewhere(); };
    m_formats->setTableName(QLatin1String(FormatsTableName));
    m_formats->setIndexName(QStringLiteral("Name"));

    m_label = std::make_unique<TLabelReport>(*ui->frxPreview1);
    m_zoom = std::make_unique<TLabelZoom>(*ui->frxPreview1);
    m_rules = std::make_unique<ItemRules>(*m_items, Data->tblDef, *this);
    m_scale = std::make_unique<ItemScale>(*m_items, *m_rules);
    m_scanner = std::make_unique<ItemScanner>(*m_items, *this, MessageSounds.PlayMessageSound);
    m_findDialog = new TDBFindDlg(this);
    m_findDialog->setObjectName(QStringLiteral("DBFindDlg1"));
    m_findDialog->setTableName(m_items.get());
    m_findDialog->setAutoEdit(false);

    for (TDBEdit *editor : itemEditors()) editor->setDataSource(m_items.get());
    ui->sDBNavEditPanel1->setDataSource(m_items.get());
    ui->grdItm->setDataSet(m_items.get());
    ui->grdItm->setKeyFieldNames(QStringLiteral("LabelNo"));
    ui->grdItm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->splRight->setStretchFactor(0, 2);
    ui->splRight->setStretchFactor(1, 3);
    ui->splMain->setStretchFactor(1, 1);
    // The formats' names, as stored; the chosen one is kept by its name.
    SetTranslationIgnored(ui->edFormatLookup);
    // Digits, and the percent sign the combo shows, after its space in French, may stay.
    ui->edZoom->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d+\\x{a0}?%?")), this));
    ui->edZoom->lineEdit()->setAlignment(Qt::AlignCenter);

    buildRibbon();
    buildStatusBar();
    connectControls();
}

TfrmMain::~TfrmMain()
{
    // The editors, the grid and the window itself let go of the tables before the tables go
    // (closing a table would otherwise reach a half-destroyed window).
    for (TDBEdit *editor : itemEditors()) editor->setDataSource(nullptr);
    ui->grdItm->setDataSet(nullptr);
    m_formats->disconnect();
    m_items->disconnect();
}

QList<TDBEdit *> TfrmMain::itemEditors() const
{
    return findChildren<TDBEdit *>();
}

void TfrmMain::processBeforeCreate()
{
    GridIniFileName = UserDataDir + QStringLiteral("QV3Grid.ini");
    AccessIniFileName = UserDataDir + QStringLiteral("QV3Access.Ini");
    FormIniFileName = UserDataDir + QStringLiteral("QV3Form.ini");
    DialogIniFileName = UserDataDir + QStringLiteral("QV3Dialog.Ini");
    ResetGridLayoutFile(GridIniFileName);

    // The grid's columns come from the open table, so the tables open before the grid is set
    // up and its stored layout restored.
    {
        m_label->SetDoNotUpdateLabel(true);
        const auto release = qScopeGuard([this] { m_label->SetDoNotUpdateLabel(false); });
        m_formats->open();
        m_items->open();
        fillFormatChooser();
        chooseFormat(ProductSettings.DefaultLabelFormat);
        if (!m_items->findKey({ProductSettings.InitialLabelNumber}))
            m_items->first();
    }
    showGridColumns();
    TGridSetup setup;
    setup.mainView = ui->grdItm;
    setup.warnToSave = true;
    setup.navPanel = ui->sDBNavEditPanel1;
    setMainFormGridViews(setup);
    setFormDetails(ui->sToolBarPanel1, m_findDialog);
}

void TfrmMain::showGridColumns()
{
    QHeaderView &header = *ui->grdItm->horizontalHeader();
    for (int column = 0; column < m_items->fieldCount(); ++column) {
        const QString field = m_items->field(column).name();
        const auto shown = std::find_if(std::begin(GridColumns), std::end(GridColumns),
                                        [&](const GridColumn &c) { return field == c.field; });
        header.setSectionHidden(column, shown == std::end(GridColumns));
    }
    for (int i = 0; i < int(std::size(GridColumns)); ++i) {
        const int column = fieldColumn(*m_items, GridColumns[i].field);
        header.moveSection(header.visualIndex(column), i);
    }
    // Stretching whichever column is last would hand the description's room to the column that
    // takes its place when ordering puts it first.
    ui->grdItm->setFillColumn(fieldColumn(*m_items, "Description"));
    showGridCaptions();
}

void TfrmMain::showGridCaptions()
{
    for (const GridColumn &shown : GridColumns)
        ui->grdItm->model()->setHeaderData(fieldColumn(*m_items, shown.field), Qt::Horizontal,
                                           _(shown.caption));
}

void TfrmMain::processAfterTranslate()
{
    TsBaseMainForm::processAfterTranslate();
    showGridCaptions();
    SetFieldCaptions();
    // The window's design shows the search mode; the scanner may be in the other.
    showScannerMode();
    if (m_scale->port().awaiting())
        showWeighing();
    SyncZoomControls();
}

void TfrmMain::afterCreate()
{
    // After the settings-file names are set, so that the Quick Access Toolbar finds its items.
    setFormRibbon(ui->mainRibbon, ui->mainRibbonStatusBar, 2, m_skinChooser);
    TsBaseMainForm::afterCreate();
    ui->mainRibbon->setCurrentTab(0);
    loadSettingEditors();
    restoreZoom();
    m_scale->open();
    ApplySkin(QString());
    // The skin's broadcast reaches only the windows of a program that has its main window.
    SendAppMessage(this, WM_RECOLOR);
    UpdateSortStatus();
    SetFieldCaptions();
    m_loaded = true;
}

void TfrmMain::restoreZoom()
{
    m_zoom->restore();
    // The controls show it once the window is loaded; until then they show the settings.
    const TZoomMode mode = ZoomModeFromSetting(ProductSettings.InitialLabelZoomMode);
    const QSignalBlocker block(ui->edZoom);
    ui->edZoom->setEditText(mode == TZoomMode::Default
                                ? ZoomText(QString::number(ProductSettings.InitialLabelZoom))
                                : QString());
    ui->btnWholePage->setChecked(mode == TZoomMode::WholePage);
    ui->btnPageWidth->setChecked(mode == TZoomMode::PageWidth);
}

void TfrmMain::formShow()
{
    TsBaseMainForm::formShow();
    BuildLabelReport();
    SyncZoomControls();
}

void TfrmMain::formClose(TCloseAction &action)
{
    TsBaseMainForm::formClose(action);
    // Only a window that really closes stores its state and lets go of the scanner.
    if (action == TCloseAction::caNone)
        return;
    ProductSettings.DefaultLabelFormat = ui->edFormatLookup->currentText();
    ProductSettings.InitialLabelNumber =
        m_items->active() && !m_items->isEmpty()
            ? m_items->fieldByName(QStringLiteral("LabelNo")).asInteger()
            : 0;
    m_zoom->store();
    WriteProductIni();
    scanner().CloseScanner();
}

void TfrmMain::formResize()
{
    TsBaseMainForm::formResize();
    SyncZoomControls();
}

void TfrmMain::afterDataUpdate(TdbActionType)
{
    UpdateSortStatus();
    BuildLabelReport();
}

void TfrmMain::processAfterFormScale()
{
    for (QWidget *control :
         {static_cast<QWidget *>(ui->edNoofLabels), static_cast<QWidget *>(ui->edStartLabel),
          static_cast<QWidget *>(ui->edFormatLookup)})
        control->updateGeometry();
    ui->grpLeft->setMinimumWidth(ui->grpLabelInfo->sizeHint().width() + ScaleValue(15));
}

void TfrmMain::appMessage(TAppMessage &message)
{
    if (message.number() == WM_SCANNERDATA) {
        m_scanner->ScannerDataReceived(message.messageText());
        return;
    }
    if (message.number() != WM_REFRESHDATA) {
        TsBaseMainForm::appMessage(message);
        return;
    }
    // The grid's move asks for the label of the item it moved to; any other refresh (Refresh,
    // another workstation's through the relay, a format saved in the editor) for everything the
    // window shows, as the server holds it.
    const bool forMove = std::exchange(m_refreshPosted, false);
    TsBaseMainForm::appMessage(message);
    if (!forMove)
        readFormatsAgain();
    BuildLabelReport();
}

void TfrmMain::BuildLabelReport()
{
    if (!m_formats->active() || !m_items->active() || m_label->DoNotUpdateLabel())
        return;
    followStoredFormat();
    buildLabel();
}

void TfrmMain::buildLabel()
{
    m_label->BuildLabelReport(TDataSetRecord(*m_formats), TDataSetRecord(*m_items));
    m_labelFormat = CurrentValues(*m_formats);
    m_labelItem = CurrentValues(*m_items);
    showLabelFormat();
    showLabelRefusal();
}

bool TfrmMain::labelShowsCurrentRecords() const
{
    return HoldsValues(*m_formats, m_labelFormat) && HoldsValues(*m_items, m_labelItem);
}

void TfrmMain::labelFollowsRecords()
{
    if (m_formats->active() && m_items->active() && !m_label->DoNotUpdateLabel() &&
        !labelShowsCurrentRecords())
        buildLabel();
}

void TfrmMain::queueLabelCheck()
{
    if (std::exchange(m_labelCheckQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_labelCheckQueued = false;
            // A move's refresh on its way builds the label anyway; an item being edited shows in
            // its label once posted.
            if (!m_loaded || m_refreshPosted || m_items->state() != TDataSetState::Browse ||
                m_formats->state() != TDataSetState::Browse)
                return;
            labelFollowsRecords();
        },
        Qt::QueuedConnection);
}

void TfrmMain::followStoredFormat()
{
    if (m_formats->isEmpty() || m_formats->state() != TDataSetState::Browse)
        return;
    const QString stamp = QStringLiteral("DateModified");
    const std::optional<QVariant> stored = m_formats->storedValue(stamp);
    if (stored && *stored == m_formats->fieldByName(stamp).value())
        return;
    readFormatsAgain();
}

void TfrmMain::readFormatsAgain()
{
    if (!m_formats->active())
        return;
    // By its number, so that a format renamed meanwhile stays the one chosen; a format deleted
    // meanwhile gives way to the next one.
    const QVariant number =
        m_formats->isEmpty() ? QVariant() : m_formats->fieldByName(QStringLiteral("RecID")).value();
    if (number.isNull() || !m_formats->locate(QStringLiteral("RecID"), {number}))
        m_formats->refresh();
    fillFormatChooser();
}

// Where the label would be and in the message panel, without a box: the user moving through the
// items with the arrow keys is not stopped at each one. Printing the label shows the box.
void TfrmMain::showLabelRefusal()
{
    const QString &refusal = m_label->refusal();
    ui->frxPreview1->setPlaceholderText(refusal);
    showPanelNotice(TPanelNotice::LabelRefusal, refusal);
}

void TfrmMain::showPanelNotice(TPanelNotice kind, const QString &notice)
{
    if (!notice.isEmpty())
        updateBottomMessageOnlyPanel(QString(notice).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    else if (!m_shownNotice.isEmpty() && m_shownNoticeKind == kind)
        updateBottomMessagePanel(QString(), 0, false, true);
    else
        return;
    m_shownNotice = notice;
    m_shownNoticeKind = kind;
}

void TfrmMain::focusItemCode()
{
    ui->edStyle->setFocus();
}

void TfrmMain::insertIntoFocusedEditor(const QString &text)
{
    auto *editor = qobject_cast<QLineEdit *>(focusWidget());
    if (!editor || !isAncestorOf(editor) || editor->isReadOnly())
        return;
    if (auto *dataEditor = qobject_cast<TDBEdit *>(editor))
        dataEditor->typeText(text);
    else
        editor->insert(text);
}

void TfrmMain::SetFieldCaptions()
{
    if (ProductSettings.UseReceiptPrinter)
        m_sessionReport->setEnabled(true);
    else
        m_sessionReport->hide();
    const TTable &defaults = Data->tblDef;
    const bool haveDefaults = defaults.active() && !defaults.isEmpty();
    ui->btnWeight2->setVisible(haveDefaults &&
                               defaults.fieldByName(QStringLiteral("UseWeight")).asBoolean());
    const QHash<QString, QString> captions = ItemFieldCaptions();
    for (int n = 1; n <= 15; ++n) {
        auto *caption = findChild<QLabel *>(QStringLiteral("lbField%1").arg(n));
        caption->setText(captions.value(QStringLiteral("Field%1").arg(n), _("Field #%1").arg(n)));
    }
}

void TfrmMain::SyncZoomControls()
{
    if (!m_loaded)
        return;
    const TZoomControls shown = m_zoom->sync();
    const QSignalBlocker block(ui->edZoom);
    ui->edZoom->setEditText(ZoomText(shown.ComboText));
    ui->btnWholePage->setChecked(shown.WholePageDown);
    ui->btnPageWidth->setChecked(shown.PageWidthDown);
}

void TfrmMain::zoomComboChanged()
{
    bool ok = false;
    const int percent =
        QString(ui->edZoom->currentText()).remove(QLatin1Char('%')).trimmed().toInt(&ok);
    if (!ok)
        return;
    m_zoom->userZoom(percent);
    SyncZoomControls();
}

void TfrmMain::UpdateSortStatus()
{
    if (ShowSortStatus(*ui->grdItm, statusBar(), QString(), QString()))
        return;
    // The item table's indexes are defined in the order of the grid's columns.
    for (int i = 0; i < int(std::size(GridColumns)); ++i)
        SyncIndexColumn(*ui->grdItm, i, fieldColumn(*m_items, GridColumns[i].field));
}

void TfrmMain::grdItmViewColumnHeaderClick(int column)
{
    const QString field = m_items->field(column).name();
    for (const GridColumn &shown : GridColumns)
        if (field == QLatin1String(shown.field))
            m_items->setIndexName(QLatin1String(shown.index));
    UpdateSortStatus();
}

void TfrmMain::srcItmStateChange()
{
    ui->btnDuplicate->setEnabled(m_items->state() != TDataSetState::Insert);
}

void TfrmMain::edFieldImagePropertiesButtonClick()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), PicturePickerStart(ui->edFieldImage->text()),
        _("Pictures") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (chosen.isEmpty())
        return;
    m_items->edit();
    m_items->fieldByName(QStringLiteral("ImageFile")).setAsString(chosen);
}

void TfrmMain::fillFormatChooser()
{
    // Read apart from the format table, whose current record is the chosen format.
    const auto names = NewTable(m_formats->database(), QLatin1String(FormatsTableName),
                                QStringLiteral("Name"), true);
    QStringList list;
    for (names->first(); !names->eof(); names->next())
        list << names->fieldByName(QStringLiteral("Name")).asString();
    {
        const QSignalBlocker block(ui->edFormatLookup);
        ui->edFormatLookup->clear();
        ui->edFormatLookup->addItems(list);
    }
    showLabelFormat();
}

void TfrmMain::chooseFormat(const QString &name)
{
    // A format that is listed but gone meanwhile leaves the table where it stands, and the
    // chooser names that one.
    if (ui->edFormatLookup->findText(name, Qt::MatchExactly) >= 0)
        m_formats->locate(QStringLiteral("Name"), {name});
    showLabelFormat();
}

void TfrmMain::showLabelFormat()
{
    // Also when none could be chosen (the format of the last session is gone, or there was none
    // before the first one was made): the format the table stands on is the one printed with.
    const int index =
        !m_formats->active() || m_formats->isEmpty()
            ? -1
            : ui->edFormatLookup->findText(
                  m_formats->fieldByName(QStringLiteral("Name")).asString(), Qt::MatchExactly);
    const QSignalBlocker block(ui->edFormatLookup);
    ui->edFormatLookup->setCurrentIndex(index);
}

void TfrmMain::showWeighing()
{
    const bool awaiting = m_scale->port().awaiting();
    ui->btnWeight2->setEnabled(!awaiting);
    ui->btnWeight2->setText(awaiting ? _("Weighing...") : _("Weight"));
}

void TfrmMain::showScannerMode()
{
    const ScannerModeLook look =
        ScannerModeLookFor(m_scanner->ScannerEditMode(), !scanner().ScannerMissing());
    m_barcodeState->setText(look.Caption);
    m_barcodeState->setToolTip(look.Hint);
}

}  // namespace qv

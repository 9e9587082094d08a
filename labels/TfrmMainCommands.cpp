// The main window's ribbon, status bar and command dispatch.

#include "framework/core/AppLifecycle.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/RecordCopy.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/DesktopLauncher.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/controls/TsColorButton.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/controls/TsLookupComboBox.h"
#include "framework/widgets/grid/GridFilterDialog.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/language/THelpBrowser.h"
#include "framework/widgets/program/TdlgAbout.h"
#include "framework/widgets/program/TdlgSystemPreferences.h"
#include "framework/widgets/services/TDataSystem.h"
#include "framework/widgets/update/OnlineUpdate.h"
#include "labels/BackupCommands.h"
#include "labels/DataSetRecord.h"
#include "labels/ItemRules.h"
#include "labels/ItemScale.h"
#include "labels/ItemScanner.h"
#include "labels/LabelPrinting.h"
#include "labels/LabelReport.h"
#include "labels/ListReportLimits.h"
#include "labels/ListReports.h"
#include "labels/TdlgDevicePreferences.h"
#include "labels/TdlgSetup.h"
#include "labels/TfrmLabelFormat.h"
#include "labels/TfrmMain.h"
#include "ui_TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

#include <utility>

namespace qv {

namespace {

// The combo's positions are the numbers kept in the edit style's BorderStyle:
// UpdateGlobalVariables stores the index of the matching entry, and loadSettingEditors selects the
// entry by that index. Reordering or inserting entries changes which style a stored number means.
// The entries are not marked for translation, so the case-sensitive match in UpdateGlobalVariables
// compares against these exact words.
const QStringList BorderStyles = {"None", "Single Line", "Thick Line", "Flat",
                                  "3D",   "Ultra Flat",  "Office 11"};

// The maker's addresses for the Help tab.
const QString SupportMail = QStringLiteral("mailto:support@zubrintek.com?subject=QV");
const QString WebSite = QStringLiteral("https://www.zubrintek.com");

// Icons come from the running application style, so the ribbon's pictures follow the platform
// style rather than image files.
QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// A widget in a drop-down menu, with its caption.
void AddMenuEditor(QMenu &menu, const QString &caption, QWidget *editor)
{
    // The row belongs to the menu and the editor is moved into the row, so the menu's destruction
    // takes both with it. An empty caption adds no label; check boxes pass one because they carry
    // their own text. The editor gets stretch 1, so it takes whatever width the caption leaves.
    auto *row = new QWidget(&menu);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(6, 2, 6, 2);
    if (!caption.isEmpty())
        box->addWidget(new QLabel(caption, row));
    editor->setParent(row);
    box->addWidget(editor, 1);
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(row);
    menu.addAction(action);
}

// The item's tag is 0, so the button names no command of its own. InstantPopup makes a click only
// open the menu, whose editors and actions do the work.
QToolButton *MenuButton(TRibbonGroup &group, const char *name, const QString &caption, QMenu *menu)
{
    QToolButton *button = group.addItem({name, caption, 0, true, 0, {}});
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// Returns the same pointer with its own type, so a new editor can be named, tagged and assigned to
// its member in one expression. The tag set here is the number that ButtonClick and
// UpdateGlobalVariables later read back with TagOf.
template <typename Editor>
Editor *Tagged(Editor *editor, const char *name, int tag)
{
    editor->setObjectName(QLatin1String(name));
    SetTag(editor, tag);
    return editor;
}

// The list is read anew on each call, so loadSettingEditors picks up printers added since the
// window opened.
QStringList PrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

}  // namespace

// Tabs are added in the order Home, Appearance, Setup, Help, and their indexes are used as the
// parents of the groups. Setting editors are only created here: connectControls connects them and
// loadSettingEditors fills them. For that reason the constructor runs buildRibbon before
// connectControls, and afterCreate loads the editors later.
void TfrmMain::buildRibbon()
{
    TRibbon &ribbon = *ui->mainRibbon;
    const int home = ribbon.addTab(N_("Home"));
    const int appearance = ribbon.addTab(N_("Appearance"));
    const int setup = ribbon.addTab(N_("Setup"));
    const int help = ribbon.addTab(N_("Help"));

    TRibbonGroup &print = *ribbon.addGroup(home, N_("Print"));
    QToolButton *printLabel =
        print.addItem({"btnPrintLabel", N_("Print Label"), MainCommand::PrintLabel, true, 0,
                       StandardIcon(QStyle::SP_FileIcon)});
    // The window holds the shortcut: a button's own works only while its tab is shown.
    auto *printShortcut = new QAction(printLabel->text(), this);
    printShortcut->setShortcut(Qt::Key_F9);
    // The shortcut clicks the button, so F9 runs exactly what a click on Print Label runs.
    connect(printShortcut, &QAction::triggered, printLabel, &QToolButton::click);
    addAction(printShortcut);
    // Kept so that SetFieldCaptions can enable the button or hide it, depending on whether a
    // receipt printer is used.
    m_sessionReport =
        print.addItem({"btnSessionReport", N_("Session Report"), MainCommand::SessionReport, true,
                       0, StandardIcon(QStyle::SP_FileDialogDetailedView)});
    print.addItem({"btnLabelListReport", N_("Label List Report"), MainCommand::LabelListReport,
                   true, 0, StandardIcon(QStyle::SP_FileDialogListView)});
    print.addItem({"btnFormatListReport", N_("Format List Report"), MainCommand::FormatListReport,
                   true, 0, StandardIcon(QStyle::SP_FileDialogContentsView)});

    // Added before Form Colors, so the skin and ribbon-style group comes first on the Appearance
    // tab.
    buildAppearanceGroup(ribbon, appearance);
    TRibbonGroup &colors = *ribbon.addGroup(appearance, N_("Form Colors"));
    // These editors change StyleControllers.EditStyleNormal through UpdateGlobalVariables, which
    // then asks DataSystem to restyle.
    m_editBackground = Tagged(new TsColorButton, "edEditBackground", MainSetting::EditBackground);
    colors.addEditor(N_("Edit Background"), m_editBackground);
    m_editTextColor = Tagged(new TsColorButton, "edEditTextColor", MainSetting::EditTextColor);
    colors.addEditor(N_("Edit Text Color"), m_editTextColor);
    m_displayShadow =
        Tagged(new QCheckBox(N_("Display Shadow")), "edDisplayShadow", MainSetting::DisplayShadow);
    colors.addEditor(QString(), m_displayShadow);
    m_borderColor = Tagged(new TsColorButton, "edBorderColor", MainSetting::BorderColor);
    colors.addEditor(N_("Border Color"), m_borderColor);
    m_borderStyle = Tagged(new QComboBox, "edBorderStyle", MainSetting::BorderStyle);
    // Editable with NoInsert: typed text never becomes a new entry. UpdateGlobalVariables accepts
    // it only when it matches an entry exactly, and otherwise puts back the style in use.
    m_borderStyle->setEditable(true);
    m_borderStyle->setInsertPolicy(QComboBox::NoInsert);
    m_borderStyle->addItems(BorderStyles);
    colors.addEditor(N_("Border Style"), m_borderStyle);
    m_formScale = Tagged(new QSpinBox, "barFormScale", MainSetting::FormScale);
    // The spin box holds a whole percent between MinFormScale and MaxFormScale; the suffix is
    // display only.
    m_formScale->setRange(MinFormScale, MaxFormScale);
    m_formScale->setSuffix(QStringLiteral(" %"));
    colors.addEditor(N_("Form Scale"), m_formScale);

    TRibbonGroup &labelSetup = *ribbon.addGroup(setup, N_("Setup"));
    labelSetup
        .addItem({"btnLabelFormats", N_("Label Formats"), MainCommand::EditLabelFormats, true, 0,
                  StandardIcon(QStyle::SP_FileDialogContentsView)})
        ->setToolTip(N_("Label Setup"));

    TRibbonGroup &preferences = *ribbon.addGroup(setup, N_("Preferences"));
    preferences.addItem({"btnDevicePreferences", N_("Device Preferences"),
                         MainCommand::DevicePreferences, true, 0,
                         StandardIcon(QStyle::SP_DriveHDIcon)});
    preferences.addItem({"btnSystemPreferences", N_("System Preferences"),
                         MainCommand::SystemPreferences, true, 0,
                         StandardIcon(QStyle::SP_ComputerIcon)});
    preferences.addItem({"btnSoftwarePreferences", N_("Software Preferences"),
                         MainCommand::SoftwarePreferences, true, 0,
                         StandardIcon(QStyle::SP_FileDialogDetailedView)});

    TRibbonGroup &language = *ribbon.addGroup(setup, N_("Language"));
    m_english =
        language.addItem({"btnEnglish", N_("English"), MainCommand::SwitchToEnglish, false, 0, {}});
    m_french =
        language.addItem({"btnFrench", N_("French"), MainCommand::SwitchToFrench, false, 0, {}});
    // Checkable so that the two buttons show the language in use: loadSettingEditors checks French
    // for a Language of 2 and English otherwise. SwitchLanguage is given both buttons.
    for (QToolButton *button : {m_english, m_french}) button->setCheckable(true);

    TRibbonGroup &printerSetup = *ribbon.addGroup(setup, N_("Printer Setup"));
    // The print options sit in a drop-down, so the Printer Setup group holds one button instead of
    // seven editors.
    auto *options = new QMenu(this);
    m_printFrames =
        Tagged(new QCheckBox(N_("Print Frames")), "edPrintFrames", MainSetting::PrintFrames);
    AddMenuEditor(*options, QString(), m_printFrames);
    m_printLines =
        Tagged(new QCheckBox(N_("Print Lines")), "edPrintLines", MainSetting::PrintLines);
    AddMenuEditor(*options, QString(), m_printLines);
    m_lineThickness = Tagged(new QDoubleSpinBox, "edLineThickness", MainSetting::LineThickness);
    m_lineThickness->setRange(MinLineThickness, MaxLineThickness);
    // Steps of a quarter between MinLineThickness and MaxLineThickness; Restore Defaults puts back
    // 0.5.
    m_lineThickness->setSingleStep(0.25);
    AddMenuEditor(*options, N_("Line Thickness"), m_lineThickness);
    options->addSection(N_("Shades"));
    m_printShades =
        Tagged(new QCheckBox(N_("Print Shades")), "edPrintShades", MainSetting::PrintShades);
    AddMenuEditor(*options, QString(), m_printShades);
    m_shadeColor = Tagged(new TsColorButton, "edShadeColor", MainSetting::ShadeColor);
    AddMenuEditor(*options, N_("Color"), m_shadeColor);
    options->addSection(N_("Other"));
    m_suppressRepeated = Tagged(new QCheckBox(N_("Suppress Repeated")), "edSuppressRepeated",
                                MainSetting::SuppressRepeated);
    AddMenuEditor(*options, QString(), m_suppressRepeated);
    QAction *restore = options->addAction(N_("Restore Defaults"));
    // A menu action is not a ribbon item, so it calls ButtonClick itself with the command's tag.
    connect(restore, &QAction::triggered, this,
            [this] { ButtonClick(MainCommand::RestoreReportDefaults); });
    MenuButton(printerSetup, "btnReportOptions", N_("Report Options"), options)
        ->setIcon(StandardIcon(QStyle::SP_FileDialogListView));

    auto *printers = new QMenu(this);
    m_reportPrinter = Tagged(new QComboBox, "edReportPrinter", MainSetting::ReportPrinter);
    AddMenuEditor(*printers, N_("Report Printer"), m_reportPrinter);
    m_receiptPrinter = Tagged(new QComboBox, "edReceiptPrinter", MainSetting::ReceiptPrinter);
    // Printer names must stay as the system spells them, because the chosen text is stored in the
    // settings and later matched with findText.
    for (QComboBox *names : {m_reportPrinter, m_receiptPrinter}) SetTranslationIgnored(names);
    AddMenuEditor(*printers, N_("Receipt Printer"), m_receiptPrinter);
    MenuButton(printerSetup, "btnSelectPrinters", N_("Select Printers"), printers)
        ->setIcon(StandardIcon(QStyle::SP_ComputerIcon));

    // The pointer is not kept; the object is given the ribbon, the Setup tab and the window, and
    // adds its commands to that tab.
    new TBackupCommands(ribbon, setup, this);

    TRibbonGroup &helpGroup = *ribbon.addGroup(help, N_("Help"));
    helpGroup.addItem({"btnWebSite", N_("Zubrintek Web Site"), MainCommand::OpenWebSite, true, 0,
                       StandardIcon(QStyle::SP_DriveNetIcon)});
    helpGroup.addItem({"btnContact", N_("Contact Zubrintek"), MainCommand::ContactSupport, true, 0,
                       StandardIcon(QStyle::SP_MessageBoxInformation)});
    // The ribbon's help button opens a different help context from the Help command further down.
    connect(ribbon.addHelpButton(), &QToolButton::clicked, this, [] { ShowHelpContext(1001); });
    auto *updates = new QMenu(this);
    connect(updates->addAction(N_("Check for Updates")), &QAction::triggered, this,
            [this] { ButtonClick(MainCommand::CheckForUpdates); });
    connect(updates->addAction(N_("Unconditional Update")), &QAction::triggered, this,
            [this] { ButtonClick(MainCommand::UnconditionalUpdate); });
    QToolButton *softwareUpdate =
        helpGroup.addItem({"btnSoftwareUpdate", N_("Software Update"), MainCommand::CheckForUpdates,
                           true, 0, StandardIcon(QStyle::SP_BrowserReload)});
    softwareUpdate->setMenu(updates);
    // MenuButtonPopup splits the button: its main part sends CheckForUpdates (a minor update
    // check), and its arrow opens the menu that also offers the unconditional update.
    softwareUpdate->setPopupMode(QToolButton::MenuButtonPopup);
    helpGroup.addItem({"btnAbout", N_("About this program"), MainCommand::About, true, 0,
                       StandardIcon(QStyle::SP_FileDialogInfoView)});
    helpGroup.addItem({"btnHelp", N_("Help"), MainCommand::Help, true, 0,
                       StandardIcon(QStyle::SP_DialogHelpButton)});
    ribbon.addApplicationCommand(N_("Reset Ribbon"), MainCommand::ResetRibbon);
    ribbon.addApplicationCommand(N_("Exit"), MainCommand::Exit);
    // Every tagged ribbon item and application command reaches ButtonClick through this one
    // connection, with its MainCommand tag as the argument.
    connect(&ribbon, &TRibbon::commandTriggered, this, &TfrmMain::ButtonClick);
}

// Panels are numbered from 0 in the order they are added, so 4 is "Please wait" and 5 is the
// messages panel; both start hidden. The tools panel holds the scanner-mode button and the update
// notice. showScannerMode at the end needs m_barcodeState, which is created here.
void TfrmMain::buildStatusBar()
{
    TStatusBar &bar = *ui->mainRibbonStatusBar;
    // Heights and widths go through ScaleValue, like the window's other fixed sizes.
    bar.setFixedHeight(ScaleValue(23));
    bar.addPanel(ScaleValue(60));  // the keyboard state
    const int tools = bar.addPanel(ScaleValue(403));
    bar.addPanel(ScaleValue(200), Qt::AlignCenter);  // the business name
    bar.addPanel(ScaleValue(200), Qt::AlignCenter);  // the user name
    bar.addPanel(ScaleValue(100), Qt::AlignCenter);  // "Please wait"
    bar.addPanel(ScaleValue(200));                   // messages
    bar.setPanelVisible(4, false);
    bar.setPanelVisible(5, false);

    auto *box = new QHBoxLayout(bar.panel(tools));
    box->setContentsMargins(0, 0, 0, 0);
    // The button calls ButtonClick directly. The ToggleScannerMode case there switches the mode
    // and calls showScannerMode, so the caption and hint follow each click.
    m_barcodeState = Tagged(new QToolButton, "btnBarcodeState", MainCommand::ToggleScannerMode);
    m_barcodeState->setAutoRaise(true);
    m_barcodeState->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_barcodeState, &QToolButton::clicked, this,
            [this] { ButtonClick(MainCommand::ToggleScannerMode); });
    box->addWidget(m_barcodeState);
    // Created hidden; clicking it runs the major-update check. The function given to
    // setNewVersionCheck asks IsNewVersionAvailable.
    auto *updateNotice =
        Tagged(new QToolButton, "barCheckUpdates", MainCommand::CheckForMajorUpdate);
    updateNotice->setText(N_("Software Update is Available"));
    updateNotice->hide();
    connect(updateNotice, &QToolButton::clicked, this,
            [this] { ButtonClick(MainCommand::CheckForMajorUpdate); });
    box->addWidget(updateNotice);
    setNewVersionCheck([] { return IsNewVersionAvailable(true); });
    box->addStretch();
    showScannerMode();
}

// Runs after buildRibbon and buildStatusBar, because it connects members that those two create. It
// wires the tool buttons, the item editors, the format chooser, zoom, the grid, both tables,
// Refresh and the setting editors to the window's methods.
void TfrmMain::connectControls()
{
    // These buttons get their Tags here, not from the window definition, so that each command's
    // number stands in one place.
    const std::pair<QAbstractButton *, MainCommand::Tag> commandButtons[] = {
        {ui->btnSearch, MainCommand::FindItem},
        {ui->btnExit, MainCommand::Exit},
        {ui->btnDuplicate, MainCommand::DuplicateItem},
        {ui->btnFilter, MainCommand::FilterItems},
        {ui->btnWeight2, MainCommand::Weigh},
        {ui->btnZoomIn, MainCommand::ZoomIn},
        {ui->btnZoomOut, MainCommand::ZoomOut},
        {ui->btnWholePage, MainCommand::ZoomWholePage},
        {ui->btnPageWidth, MainCommand::ZoomPageWidth},
        {ui->btnPrint, MainCommand::PrintLabel}};
    // The lambda reads the tag back at click time, so ButtonClick gets the number set on the line
    // before.
    for (const auto &[button, command] : commandButtons) {
        SetTag(button, command);
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { ButtonClick(TagOf(button)); });
    }
    // Tagged only: zoom entries reach zoomComboChanged through the two connections below, not
    // ButtonClick.
    SetTag(ui->edZoom, MainCommand::ZoomTo);

    // Each item editor except the barcode and image editors reruns the item rules' SetupFields,
    // marked as a user change, whenever the user changes it.
    for (TDBEdit *editor : itemEditors())
        if (editor != ui->edFieldBarcode && editor != ui->edFieldImage)
            connect(editor, &TDBEdit::userChanged, this,
                    [this] { m_rules->SetupFields(TFieldChange::ByUser); });
    QAction *browse = ui->edFieldImage->addAction(
        QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    // The trailing folder icon opens the picture picker. A chosen file puts the item into edit
    // mode and fills ImageFile; cancelling changes nothing.
    connect(browse, &QAction::triggered, this, &TfrmMain::edFieldImagePropertiesButtonClick);

    // BuildLabelReport returns early while either table is closed or the label is held back, as
    // during processBeforeCreate, so early value changes do no work.
    connect(ui->edNoofLabels, &QSpinBox::valueChanged, this, &TfrmMain::BuildLabelReport);
    connect(ui->edStartLabel, &QSpinBox::valueChanged, this, &TfrmMain::BuildLabelReport);
    // fillFormatChooser and showLabelFormat change the selection under a signal blocker. So this
    // handler sees selections that are not made under those blockers, and the label is rebuilt for
    // the format located.
    connect(ui->edFormatLookup, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        chooseFormat(name);
        BuildLabelReport();
    });
    // Choosing the format shown again reads it again: another workstation may have changed it.
    connect(ui->edFormatLookup, &QComboBox::textActivated, this, [this](const QString &name) {
        chooseFormat(name);
        // textActivated fires even when the same name is chosen again, which currentTextChanged
        // does not. labelFollowsRecords rebuilds only when the records now differ from those the
        // label was built from.
        labelFollowsRecords();
    });
    // The list holds the formats the server holds when it opens; the label the one it names.
    connect(ui->edFormatLookup, &TsLookupComboBox::listOpening, this, [this] {
        // followStoredFormat reads the format again if its DateModified changed; the list is then
        // refilled before it drops down.
        followStoredFormat();
        fillFormatChooser();
        labelFollowsRecords();
    });
    connect(ui->edZoom, &QComboBox::activated, this, &TfrmMain::zoomComboChanged);
    // On Enter, and when the user leaves the box after typing.
    connect(ui->edZoom->lineEdit(), &QLineEdit::editingFinished, this, &TfrmMain::zoomComboChanged);

    // Keys that come faster than a label is built refresh the window and build the label once,
    // when they are handled, for the item focused last.
    connect(ui->grdItm, &TGridView::focusedRecordChanged, this, [this] {
        // m_refreshPosted stays true until appMessage handles the message and clears it. Example:
        // three arrow presses before the event loop runs post one WM_REFRESHDATA, and that single
        // refresh builds the label of the third item.
        if (!std::exchange(m_refreshPosted, true))
            PostAppMessage(this, WM_REFRESHDATA);
    });
    // A header click switches the table's index to the one that goes with that column, then
    // updates the sort marks.
    ui->grdItm->OnColumnHeaderClick = [this](int column) { grdItmViewColumnHeaderClick(column); };
    // Duplicate is disabled while a new item is being inserted.
    connect(m_items.get(), &TDataSet::stateChanged, this, &TfrmMain::srcItmStateChange);
    connect(&m_scale->port(), &ScalePort::awaitingChanged, this, &TfrmMain::showWeighing);
    connect(&scanner(), &BarcodeScanner::connectionChanged, this, &TfrmMain::showScannerMode);
    // A reset of the format table, for example the refresh hooked to the format editor in
    // ButtonClick, refills the chooser.
    connect(m_formats.get(), &TDataSet::dataReset, this, &TfrmMain::fillFormatChooser);
    for (TDataSet *records :
         {static_cast<TDataSet *>(m_items.get()), static_cast<TDataSet *>(m_formats.get())}) {
        // Any number of changes on either table collapse into one queued check, because
        // queueLabelCheck returns while a check is already pending.
        connect(records, &TDataSet::recordChanged, this, &TfrmMain::queueLabelCheck);
        connect(records, &TDataSet::dataReset, this, &TfrmMain::queueLabelCheck);
    }
    // Refresh reads again everything the window shows, as a refresh from elsewhere does.
    QToolButton *refresh = ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbRefresh);
    // The navigator's own handler is removed, so Refresh goes only through appMessage as a
    // WM_REFRESHDATA. m_refreshPosted is not set here, so that handler also reads the formats
    // again.
    disconnect(refresh, &QToolButton::clicked, ui->sDBNavEditPanel1->sDBNavigator, nullptr);
    connect(refresh, &QToolButton::clicked, this, [this] { SendAppMessage(this, WM_REFRESHDATA); });

    // Each editor gets its own lambda, which reads the editor's tag when it fires and hands it to
    // UpdateGlobalVariables.
    const auto settingChanged = [this](QWidget *editor) {
        return [this, editor] { UpdateGlobalVariables(TagOf(editor)); };
    };
    for (QCheckBox *box :
         {m_displayShadow, m_printFrames, m_printLines, m_printShades, m_suppressRepeated})
        connect(box, &QCheckBox::toggled, this, settingChanged(box));
    for (TsColorButton *color : {m_editBackground, m_editTextColor, m_borderColor, m_shadeColor})
        connect(color, &TsColorButton::colorChanged, this, settingChanged(color));
    connect(m_lineThickness, &QDoubleSpinBox::valueChanged, this, settingChanged(m_lineThickness));
    connect(m_formScale, &QSpinBox::valueChanged, this, settingChanged(m_formScale));
    // A choice from the list arrives through activated, typed text through editingFinished; both
    // lead to the BorderStyle case.
    connect(m_borderStyle, &QComboBox::activated, this, settingChanged(m_borderStyle));
    connect(m_borderStyle->lineEdit(), &QLineEdit::editingFinished, this,
            settingChanged(m_borderStyle));
    // Printer changes store the text at once. loadSettingEditors fills these combos under signal
    // blockers, so filling them does not overwrite the stored names.
    for (QComboBox *printer : {m_reportPrinter, m_receiptPrinter})
        connect(printer, &QComboBox::currentTextChanged, this, settingChanged(printer));
}

// Every editor is set under a QSignalBlocker, so loading neither calls UpdateGlobalVariables nor
// triggers a restyle. It runs from afterCreate and after Restore Defaults.
void TfrmMain::loadSettingEditors()
{
    const TAppSystemSettings &s = AppSystemSettings;
    const TEditStyleLook &look = StyleControllers.EditStyleNormal;
    const auto load = [](auto *editor, auto &&apply) {
        const QSignalBlocker block(editor);
        apply(*editor);
    };
    load(m_printFrames, [&](QCheckBox &e) { e.setChecked(s.PrintFrames); });
    load(m_printShades, [&](QCheckBox &e) { e.setChecked(s.PrintShades); });
    load(m_printLines, [&](QCheckBox &e) { e.setChecked(s.PrintLines); });
    load(m_lineThickness, [&](QDoubleSpinBox &e) { e.setValue(s.LineThickness); });
    load(m_shadeColor, [&](TsColorButton &e) { e.setColor(s.ShadeColor); });
    load(m_suppressRepeated, [&](QCheckBox &e) { e.setChecked(s.SuppressRepeated); });
    const QStringList printers = PrinterNames();
    for (QComboBox *combo : {m_reportPrinter, m_receiptPrinter}) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(printers);
    }
    // A stored printer that is no longer installed gives findText -1, so the combo shows nothing.
    // With signals blocked, the stored name is kept until the user picks another.
    load(m_reportPrinter, [&](QComboBox &e) { e.setCurrentIndex(e.findText(s.ReportPrinter)); });
    load(m_receiptPrinter, [&](QComboBox &e) { e.setCurrentIndex(e.findText(s.ReceiptPrinter)); });
    load(m_formScale, [&](QSpinBox &e) { e.setValue(s.FormScale); });
    load(m_editBackground, [&](TsColorButton &e) { e.setColor(look.Color); });
    load(m_editTextColor, [&](TsColorButton &e) { e.setColor(look.TextColor); });
    load(m_displayShadow, [&](QCheckBox &e) { e.setChecked(look.Shadow); });
    load(m_borderColor, [&](TsColorButton &e) { e.setColor(look.BorderColor); });
    // The stored number is used directly as the combo index, which relies on the order of
    // BorderStyles.
    load(m_borderStyle, [&](QComboBox &e) { e.setCurrentIndex(look.BorderStyle); });
    loadAppearanceEditors();
    // Any language value other than 2, including 0, checks English.
    m_english->setChecked(s.Language != 2);
    m_french->setChecked(s.Language == 2);
}

// Every command ends here: from the ribbon signal, the tool buttons, the menu actions and the
// status bar. Tags with no case are ignored.
void TfrmMain::ButtonClick(int tag)
{
    switch (tag) {
        case MainCommand::FindItem:
            m_findDialog->execute();
            break;
        case MainCommand::LabelListReport:
            if (std::optional<TListReportRequest> request = ShowLabelListReport())
                PrintListReport(std::move(*request));
            break;
        case MainCommand::FormatListReport:
            if (std::optional<TListReportRequest> request = ShowFormatListReport())
                PrintListReport(std::move(*request));
            break;
        case MainCommand::PrintLabel: {
            resetActiveControl();
            // The label goes out as the window shows the item, in the format as the server
            // holds it.
            if (m_formats->active() && m_items->active()) {
                // Before printing, the format is read again if another workstation saved it, and
                // the label is rebuilt if it no longer shows the current records.
                followStoredFormat();
                labelFollowsRecords();
            }
            // No format to print with: none is stored.
            if (ui->edFormatLookup->currentIndex() < 0) {
                ShowErrorBox(_("The label cannot be printed."),
                             _("No label format is chosen under \"Select Label\"."), false);
                break;
            }
            QString printerNotice;
            // The notice is shown only when at least one label was printed. An empty notice clears
            // the panel only if the panel shows a printer notice. Example: with a label refusal on
            // the panel, a print whose notice is empty leaves the refusal, because the kinds
            // differ.
            if (PrintLabel(*m_label, TDataSetRecord(*m_formats), TDataSetRecord(*m_items),
                           ui->edNoofLabels->value(), m_session, &printerNotice) > 0)
                showPanelNotice(TPanelNotice::PrinterUsed, printerNotice);
            break;
        }
        case MainCommand::SessionReport:
            PrintSessionReport(m_session);
            break;
        case MainCommand::FilterItems:
            ShowGridFilterDialog(*ui->grdItm, this);
            break;
        case MainCommand::DuplicateItem:
            // The copy is of the item as shown, with what the focused editor still holds.
            resetActiveControl();
            DuplicateRecord(*m_items, QStringLiteral("LabelNo\tItemCode"));
            break;
        case MainCommand::Weigh:
            m_scale->Weigh();
            break;
        case MainCommand::EditLabelFormats: {
            // Read again only when the editor changed them, not with every item shown; also
            // when the editor opened but could not show its first format.
            const auto follow = qScopeGuard([this] {
                if (TfrmLabelFormat *editor = LabelFormatEditor())
                    connect(editor, &TfrmLabelFormat::formatsChanged, m_formats.get(),
                            &TDataSet::refresh, Qt::UniqueConnection);
            });
            ShowLabelFormats(this);
            // The editor shows the formats as the server holds them; so does the label.
            BuildLabelReport();
            break;
        }
        case MainCommand::ContactSupport:
            openLink(SupportMail);
            break;
        case MainCommand::OpenWebSite:
            openLink(WebSite);
            break;
        case MainCommand::SwitchToEnglish:
            SwitchLanguage(1, *m_english, *m_french);
            break;
        case MainCommand::SwitchToFrench:
            SwitchLanguage(2, *m_english, *m_french);
            break;
        case MainCommand::BlueSkin:
        case MainCommand::BlackSkin:
        case MainCommand::SilverSkin:
            // The three skin commands share one handler, which tells them apart by the tag.
            chooseSkin(tag);
            break;
        case MainCommand::ZoomIn:
            m_zoom->zoomIn();
            // Each zoom command changes the zoom, then puts its percent and mode into the
            // controls. SyncZoomControls does nothing until the window has loaded.
            SyncZoomControls();
            break;
        case MainCommand::ZoomOut:
            m_zoom->zoomOut();
            SyncZoomControls();
            break;
        case MainCommand::ZoomWholePage:
            m_zoom->wholePage();
            SyncZoomControls();
            break;
        case MainCommand::ZoomPageWidth:
            m_zoom->pageWidth();
            SyncZoomControls();
            break;
        case MainCommand::DevicePreferences:
            ShowDevicePreferences();
            break;
        case MainCommand::SystemPreferences:
            ShowSystemPreferences();
            break;
        case MainCommand::SoftwarePreferences:
            ShowSoftwarePreferences();
            // The preferences can change the receipt printer use and the field captions, so the
            // captions, the Session Report button and the Weight button are shown again.
            SetFieldCaptions();
            break;
        case MainCommand::ToggleScannerMode:
            m_scanner->toggleScannerMode();
            showScannerMode();
            break;
        case MainCommand::ResetRibbon:
            // The ribbon keeps no layout file of its own (its toolbar items are kept apart), so
            // resetting it comes down to starting again.
            if (ShowConfirmBox(_("Do you wish to restart?"),
                               _("The application must be restarted for the changes to take "
                                 "effect."),
                               false) == mrYes)
                RestartProgram();
            break;
        case MainCommand::RestoreReportDefaults: {
            TAppSystemSettings &s = AppSystemSettings;
            // Only these five settings are reset; SuppressRepeated keeps its value. The editors
            // are then reloaded with signals blocked, so no UpdateGlobalVariables call writes the
            // values a second time.
            s.PrintFrames = s.PrintShades = s.PrintLines = true;
            s.LineThickness = 0.5;
            s.ShadeColor = 0xF0F0F0;
            loadSettingEditors();
            break;
        }
        case MainCommand::CheckForMajorUpdate:
            CheckForUpdates(QString(), UpdateType::MajorUpdate);
            break;
        case MainCommand::CheckForUpdates:
            CheckForUpdates(QString(), UpdateType::MinorUpdate);
            break;
        case MainCommand::UnconditionalUpdate:
            CheckForUpdates(QString(), UpdateType::FullUpdate);
            break;
        case MainCommand::About:
            ShowAboutBox(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
            break;
        case MainCommand::Help:
            ShowHelpContext(1002);
            break;
        case MainCommand::Exit:
            // Closing goes through formClose, which stores the format, item and zoom only when the
            // close is not refused.
            close();
            break;
        default:
            break;
    }
}

// Copies the tagged editor's value into AppSystemSettings or the normal edit style. Edit-style
// changes set restyle, and at the end DataSystem restyles the controls when it exists. Tags with
// no case change nothing.
void TfrmMain::UpdateGlobalVariables(int tag)
{
    TAppSystemSettings &s = AppSystemSettings;
    TEditStyleLook &look = StyleControllers.EditStyleNormal;
    bool restyle = false;
    switch (tag) {
        case MainSetting::PrintFrames:
            s.PrintFrames = m_printFrames->isChecked();
            break;
        case MainSetting::PrintLines:
            s.PrintLines = m_printLines->isChecked();
            break;
        case MainSetting::LineThickness:
            s.LineThickness = m_lineThickness->value();
            break;
        case MainSetting::PrintShades:
            s.PrintShades = m_printShades->isChecked();
            break;
        case MainSetting::ShadeColor:
            s.ShadeColor = m_shadeColor->color();
            break;
        case MainSetting::SuppressRepeated:
            s.SuppressRepeated = m_suppressRepeated->isChecked();
            break;
        case MainSetting::ReportPrinter:
            s.ReportPrinter = m_reportPrinter->currentText();
            break;
        case MainSetting::ReceiptPrinter:
            s.ReceiptPrinter = m_receiptPrinter->currentText();
            break;
        case MainSetting::FormScale:
            // The form scale is not stored here; the spin box, the grid and the left panel are
            // handed to updateMainFormScale.
            updateMainFormScale(*m_formScale, ui->grdItm, ui->pnlLeft);
            break;
        case MainSetting::EditTextColor:
            look.TextColor = m_editTextColor->color();
            restyle = true;
            break;
        case MainSetting::EditBackground:
            look.Color = m_editBackground->color();
            restyle = true;
            break;
        case MainSetting::BorderColor:
            look.BorderColor = m_borderColor->color();
            restyle = true;
            break;
        case MainSetting::BorderStyle: {
            // A typed style that is not in the list has no number: the style stays as it was.
            const int style = m_borderStyle->findText(m_borderStyle->currentText(),
                                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (style < 0) {
                const QSignalBlocker block(m_borderStyle);
                m_borderStyle->setCurrentIndex(look.BorderStyle);
                m_borderStyle->setEditText(m_borderStyle->itemText(look.BorderStyle));
                break;
            }
            look.BorderStyle = style;
            restyle = true;
            break;
        }
        case MainSetting::DisplayShadow:
            look.Shadow = m_displayShadow->isChecked();
            restyle = true;
            break;
        case MainSetting::Skin:
        case MainSetting::RibbonStyle:
            // The skin and ribbon-style editors are handled in appearanceChanged.
            appearanceChanged(tag);
            break;
        default:
            break;
    }
    if (restyle && DataSystem)
        DataSystem->refreshStyles();
}

void TfrmMain::openLink(const QString &url)
{
    // The address is opened with xdg-open. On failure a fixed box is shown, and the text handed to
    // the callback is not used.
    LaunchDesktopProgram(QStringLiteral("xdg-open"), {url},
                         [](const QString &) { ShowInfoBox(_("EX_Error"), QString(), false); });
}

}  // namespace qv

#pragma once

#include "framework/widgets/windows/TsBaseMainForm.h"
#include "labels/Commands.h"
#include "labels/ItemEditorHost.h"
#include "labels/LabelZoom.h"
#include "labels/SessionLines.h"

#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QToolButton;

namespace Ui {
class TfrmMain;
}

namespace qv {

class ItemRules;
class ItemScale;
class ItemScanner;
class TDBEdit;
class TDBFindDlg;
class TLabelReport;
class TRibbon;
class TTable;
class TsColorButton;

// The program's main window: the label items in a grid, the current item in a panel of editors,
// its label in the preview below the grid, and the commands on the ribbon, the tool bar and the
// status bar. Opens the item and format tables on the application database when created and
// comes back to the format, the item and the zoom of the last session.
class TfrmMain : public TsBaseMainForm, public ItemEditorHost {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *owner = nullptr);
    ~TfrmMain() override;

    // The commands, by the Tag of the control that sends them (Command).
    void ButtonClick(int tag);
    // The setting editors, by their Tag (MainSetting).
    void UpdateGlobalVariables(int tag);

    TTable &tblItm() const { return *m_items; }
    TTable &tblFmt() const { return *m_formats; }
    const TLabelReport &labelReport() const { return *m_label; }
    const TSessionLines &sessionLines() const { return m_session; }
    const ItemScanner &itemScanner() const { return *m_scanner; }

    std::unique_ptr<Ui::TfrmMain> ui;

protected:
    void processBeforeCreate() override;
    // The window's own creation work (after the framework's).
    void afterCreate() override;
    void formShow() override;
    void formClose(TCloseAction &action) override;
    void formResize() override;
    void afterDataUpdate(TdbActionType action) override;
    void processAfterFormScale() override;
    void appMessage(TAppMessage &message) override;
    // The grid's column captions and the field captions in the language just chosen.
    void processAfterTranslate() override;

    // What the item rules and the scanner ask of the window.
    void focusItemCode() override;
    void insertIntoFocusedEditor(const QString &text) override;

private:
    void buildRibbon();
    // The skins and the ribbon styles (TfrmMainSkins.cpp).
    void buildAppearanceGroup(TRibbon &ribbon, int tab);
    void loadAppearanceEditors();
    void chooseSkin(int tag);
    void appearanceChanged(int tag);
    void buildStatusBar();
    void connectControls();
    void loadSettingEditors();
    // Number, Style and Description; the other fields stay out of the grid.
    void showGridColumns();
    void showGridCaptions();
    void restoreZoom();

    // The label of the current item in the current format, the format as the server holds it.
    void BuildLabelReport();
    // The label of the current records as the window holds them.
    void buildLabel();
    bool labelShowsCurrentRecords() const;
    // The label is built again when the current item or format is no longer the one it shows
    // (a refresh read it again, a search or a filter moved to it).
    void labelFollowsRecords();
    void queueLabelCheck();
    // Another workstation may have saved the format since it was read: it is read again when its
    // Date Modified, which every save of a format stamps, is no longer the one read.
    void followStoredFormat();
    // The current format and the chooser's list, as the server holds them.
    void readFormatsAgain();
    void showLabelRefusal();
    // What the message panel tells of the label: why the last build refused it, or where the
    // last print went when not to the format's printer (a build after the print leaves that).
    enum class TPanelNotice { LabelRefusal, PrinterUsed };
    // Shows a notice; an empty one clears the panel when it shows a notice of that kind.
    void showPanelNotice(TPanelNotice kind, const QString &notice);
    void SetFieldCaptions();
    void SyncZoomControls();
    void UpdateSortStatus();
    void grdItmViewColumnHeaderClick(int column);
    void srcItmStateChange();
    void edFieldImagePropertiesButtonClick();
    void zoomComboChanged();
    void fillFormatChooser();
    void chooseFormat(const QString &name);
    // The chooser names the format the label is built from: the current format.
    void showLabelFormat();
    void showScannerMode();
    // The Weight button while a weight is awaited.
    void showWeighing();
    void openLink(const QString &url);
    QList<TDBEdit *> itemEditors() const;

    std::unique_ptr<TTable> m_items;
    std::unique_ptr<TTable> m_formats;
    std::unique_ptr<TLabelReport> m_label;
    std::unique_ptr<TLabelZoom> m_zoom;
    std::unique_ptr<ItemRules> m_rules;
    std::unique_ptr<ItemScale> m_scale;
    std::unique_ptr<ItemScanner> m_scanner;
    TSessionLines m_session;
    TDBFindDlg *m_findDialog = nullptr;
    bool m_loaded = false;
    // The notice the message panel shows, so that only it is cleared.
    QString m_shownNotice;
    TPanelNotice m_shownNoticeKind = TPanelNotice::LabelRefusal;
    // The grid's move has posted its refresh, not handled yet: moves meanwhile need no other.
    bool m_refreshPosted = false;
    // The format and the item, field by field, that the label was last built from.
    std::vector<QVariant> m_labelFormat;
    std::vector<QVariant> m_labelItem;
    bool m_labelCheckQueued = false;

    // The setting editors on the ribbon.
    QToolButton *m_sessionReport = nullptr;
    QToolButton *m_english = nullptr;
    QToolButton *m_french = nullptr;
    QComboBox *m_skinChooser = nullptr;
    QComboBox *m_ribbonStyle = nullptr;
    TsColorButton *m_editBackground = nullptr;
    TsColorButton *m_editTextColor = nullptr;
    QCheckBox *m_displayShadow = nullptr;
    TsColorButton *m_borderColor = nullptr;
    QComboBox *m_borderStyle = nullptr;
    QSpinBox *m_formScale = nullptr;
    QCheckBox *m_printFrames = nullptr;
    QCheckBox *m_printLines = nullptr;
    QDoubleSpinBox *m_lineThickness = nullptr;
    QCheckBox *m_printShades = nullptr;
    TsColorButton *m_shadeColor = nullptr;
    QCheckBox *m_suppressRepeated = nullptr;
    QComboBox *m_reportPrinter = nullptr;
    QComboBox *m_receiptPrinter = nullptr;
    QToolButton *m_barcodeState = nullptr;
};

}  // namespace qv

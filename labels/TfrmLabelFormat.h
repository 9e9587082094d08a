#pragma once

#include "framework/widgets/windows/TsBaseChildForm.h"
#include "labels/FormatPreview.h"

#include <array>
#include <memory>

namespace Ui {
class TfrmLabelFormat;
}

namespace qv {

class TDatabase;
class TDBFindDlg;
class TFieldControlBinding;
class TMemTable;
class TTable;

using TLabelPrinterNames = std::array<QString, 5>;

// The label format editor: the formats of a format table in a list, the current one's settings
// on three pages (paper and label dimensions, the fifteen text fields, barcode and image), and a
// live preview of one label of it, which the report designer can change.
//
// The fifteen fields are edited in a grid of fifteen rows of their own; the rows reach the
// format's columns just before it is stored. A preview build ends by coming back to the format it
// showed, which stores a format holding changes and drops an edit that holds none.
class TfrmLabelFormat : public TsBaseChildForm {
    Q_OBJECT
public:
    TfrmLabelFormat(TDatabase &database, QWidget *owner = nullptr);
    ~TfrmLabelFormat() override;

    // Fills the lists and opens the format table; the first format becomes current and is shown.
    // extraNames are names separated by TAB characters, offered before the item table's fields.
    void openFormats(const QString &formatTable, const QString &itemTable, const QString &labelType,
                     const TLabelPrinterNames &printerNames, const QString &extraNames);

    // The commands, by the Tag of the control that sends them.
    void ButtonClick(int tag);

    // Shows the current format in the preview and comes back to it. A format the checks refuse
    // then stays being edited with its values, the user told, and the editor usable.
    void BuildFormatPreview();
    // Copies the current format's fields into the field grid.
    void SetLabelFields();
    void CreateFormatFromTemplate();

    // The title: "Label Formats" and the suffix (an untranslated catalog text), in the language
    // shown, now and after each language switch.
    void setCaptionSuffix(const char *suffix);

    TTable &tblFmt() const { return *m_formats; }
    TMemTable &tblLfd() const { return *m_fields; }
    TFormatPreview &preview() const { return *m_preview; }
    const TPreviewFrameLines &frameLines() const { return m_frameLines; }
    bool updatePreviewScreen() const { return m_updatePreviewScreen; }

    std::unique_ptr<Ui::TfrmLabelFormat> ui;

signals:
    // A format was stored or deleted: lists of the formats elsewhere read them again.
    void formatsChanged();

protected:
    void processBeforeCreate() override;
    void formClose(TCloseAction &action) override;
    void afterDataUpdate(TdbActionType action) override;
    void appMessage(TAppMessage &message) override;
    // Texts the editor sets itself: its title, the field grid's captions and the sort status.
    void processAfterTranslate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Millimetre boxes and the format list wide enough to show their longest values whole.
    void sizeToShowWhole();
    void connectControls();
    void fillLists();
    void fillFieldNames(const QString &itemTable, const QString &extraNames);
    void setupFieldGrid();
    void captionFieldGrid();
    // The field name column takes the room the other columns leave, but never less than its
    // names need: where the grid is narrower (a large form scale), the grid scrolls instead.
    void fitFieldNameColumn();
    // The format list's column in the language shown, once the format table is open.
    void captionFormatList();
    void showTitle();

    void tblFmtNewRecord();
    void tblFmtBeforePost();
    void tblLfdStateChanged();
    void edPaperTypePropertiesEditValueChanged();
    void edImageFieldNamePropertiesButtonClick();
    void cxDBTextEdit21PropertiesEditValueChanged();
    void edImageFieldPropertiesEditValueChanged();
    void grdFmtViewFocusedRecordChanged();
    void showRecordRules();
    // The field grid and the preview follow a format that became current.
    void followCurrentFormat();
    void UpdateFormatSortStatus();

    void duplicateFormat();
    void openDesigner();
    void zoomBy(double step);
    // The frame commands that switch one line; other tags do nothing.
    void toggleFrameLine(int tag);
    // Leaves the format the preview showed: stored when it holds changes, its edit dropped when
    // not; a format the checks refuse stays in its edit state. Then the format remembered by key
    // becomes current, else the first.
    void returnToFormat(QVariant key);
    TFormatPreviewControls previewControls() const;
    // Stores the current format's edit, telling the user when the checks refuse it.
    void postFormat();
    // What is being typed belongs to the format a command works on.
    void commitTyping();

    std::unique_ptr<TTable> m_formats;
    std::unique_ptr<TMemTable> m_fields;
    std::unique_ptr<TFormatPreview> m_preview;
    TFieldControlBinding *m_binding = nullptr;
    TDBFindDlg *m_findDialog = nullptr;
    const char *m_captionSuffix = "";
    QString m_labelType;
    QString m_pictureDir;
    // True while the editor reacts to edits; false while it fills records itself.
    bool m_updatePreviewScreen = false;
    bool m_building = false;
    // Set while the field grid is filled from the format, whose values it then already holds.
    bool m_fillingFieldGrid = false;
    // The key of the format whose fields the field grid holds.
    QVariant m_fieldGridKey;
    TPreviewFrameLines m_frameLines;
};

// The editor's title with that suffix (an untranslated catalog text), in the language shown.
QString LabelFormatsCaption(const char *captionSuffix);
void OpenLabelFormatEditor(QWidget *owner, const char *captionSuffix, TDatabase &database,
                           const QString &formatTable, const QString &itemTable,
                           const QString &labelType, const TLabelPrinterNames &printerNames,
                           const QString &extraNames);
// The main window's command: the editor over the application's formats, or the open one brought
// to the front.
void ShowLabelFormats(QWidget *owner);
// The open editor; null when none is open.
TfrmLabelFormat *LabelFormatEditor();

}  // namespace qv

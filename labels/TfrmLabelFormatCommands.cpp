/*
 * The label format editor's commands and the free functions that open it and find it. ButtonClick
 * commits any typing first, then dispatches by tag. The frame line and zoom commands change the
 * preview's state and then rebuild it. Duplicating and building from a template each append a
 * format record and fill it while m_updatePreviewScreen is false, so the editor does not react to
 * its own filling. OpenLabelFormatEditor creates or finds the editor by caption and records it in
 * OpenEditor, which LabelFormatEditor returns.
 */
#include "labels/TfrmLabelFormat.h"

#include "framework/core/Format.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/MemTable.h"
#include "framework/db/RecordText.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/language/THelpBrowser.h"
#include "framework/widgets/reports/TReportDesigner.h"
#include "labels/Commands.h"
#include "labels/DesignerReadBack.h"
#include "labels/FormatFieldGrid.h"
#include "labels/LabelStocks.h"
#include "labels/LabelTables.h"
#include "labels/LabelZoom.h"
#include "labels/TdlgLabelSet.h"
#include "ui_TfrmLabelFormat.h"

#include <QFileDialog>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace qv {

namespace {

// A QPointer becomes null once the editor is destroyed, so a closed editor is never returned.
QPointer<TfrmLabelFormat> OpenEditor;

const char *const PictureFilter =
    N_("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;"
       "JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;"
       "Metafiles (*.wmf)");

// The commands that switch one line of the preview's field frames.
struct FrameLineCommand {
    Command::Tag tag;
    bool TPreviewFrameLines::*line;
};
// A tag that matches no entry reaches toggleFrameLine from ButtonClick's default branch and
// changes nothing.
constexpr FrameLineCommand FrameLineCommands[] = {
    {Command::ToggleLeftFrameLine, &TPreviewFrameLines::left},
    {Command::ToggleRightFrameLine, &TPreviewFrameLines::right},
    {Command::ToggleTopFrameLine, &TPreviewFrameLines::top},
    {Command::ToggleBottomFrameLine, &TPreviewFrameLines::bottom}};

}  // namespace

void TfrmLabelFormat::ButtonClick(int tag)
{
    commitTyping();
    switch (tag) {
        case Command::Find:
            m_findDialog->execute();
            break;
        case Command::DuplicateFormat:
            duplicateFormat();
            break;
        case Command::FormatFromTemplate:
            CreateFormatFromTemplate();
            break;
        case Command::ZoomIn:
            zoomBy(0.1);
            break;
        case Command::ZoomOut:
            zoomBy(-0.1);
            break;
        case Command::OpenDesigner:
            openDesigner();
            break;
        case Command::AllFrameLines:
            m_frameLines = {true, true, true, true};
            BuildFormatPreview();
            break;
        case Command::NoFrameLines:
            m_frameLines = {};
            BuildFormatPreview();
            break;
        case Command::Help:
            ShowHelpContext(HelpContextOf(this));
            break;
        case Command::Close:
            close();
            break;
        default:
            toggleFrameLine(tag);
            break;
    }
}

void TfrmLabelFormat::toggleFrameLine(int tag)
{
    for (const FrameLineCommand &command : FrameLineCommands)
        if (command.tag == tag) {
            // The member pointer selects which of the four lines flips. The loop does not stop at
            // a match, so each matching entry flips its line and rebuilds the preview.
            bool &line = m_frameLines.*command.line;
            line = !line;
            BuildFormatPreview();
        }
}

void TfrmLabelFormat::zoomBy(double step)
{
    TReportPreviewer &preview = *ui->frxPreview1;
    // The zoom is rounded to a whole percent before clamping, so repeated steps do not drift: 1.0
    // + 0.1 gives 110, which becomes 1.1 again.
    const int percent = int(std::lround((preview.zoom() + step) * 100));
    preview.setZoom(ClampLabelZoom(percent) / 100.0);
}

void TfrmLabelFormat::duplicateFormat()
{
    // With no format there is nothing to copy.
    if (m_formats->isEmpty())
        return;
    // The source is read before append, because append makes the new, empty record current.
    const QString source = RecordToText(*m_formats);
    m_formats->append();
    {
        m_updatePreviewScreen = false;
        // The guard sets the flag back to true even if TextToRecord or the copy throws. It does
        // not restore the flag's earlier value.
        const auto restore = qScopeGuard([this] { m_updatePreviewScreen = true; });
        TextToRecord(*m_formats, source);
        // This flag is rolled back when the block ends, so it covers only the copy into the field
        // grid.
        const QScopedValueRollback filling(m_fillingFieldGrid, true);
        CopyFormatToFieldGrid(*m_formats, *m_fields);
    }
    // The copy gets no key of its own yet, and blank names, so it does not repeat the source's
    // identity.
    m_formats->fieldByName(QStringLiteral("RecID")).clear();
    m_formats->fieldByName(QStringLiteral("Description")).setAsString(QString());
    m_formats->fieldByName(QStringLiteral("Name")).setAsString(QString());
    ui->cxDBTextEdit1->setFocus();
}

void TfrmLabelFormat::openDesigner()
{
    m_updatePreviewScreen = false;
    try {
        // The designer edits the preview's report. Its save handler writes the designed report
        // back into the current format record.
        TReportDesigner designer(m_preview->report(), this);
        designer.setSaveHandler(
            [this](TReport &report) { return ReadBackDesignedReport(report, *m_formats); });
        designer.exec();
    } catch (...) {
        // On failure the editor follows edits again before the exception goes on. The normal path
        // leaves the flag false for the two calls below.
        m_updatePreviewScreen = true;
        throw;
    }
    // The guard stays down while the grid is filled, so that the copy edits nothing. Both may
    // fail (a field format the preview cannot show), so neither runs from a scope guard.
    SetLabelFields();
    BuildFormatPreview();
}

void TfrmLabelFormat::CreateFormatFromTemplate()
{
    TTemplateRows rows = TTemplateRows::TwoRows;
    TTemplateInclude include = TTemplateInclude::None;
    TLabelStock stock{};
    // A result other than 1 means no stock was chosen, and nothing is appended. The three values
    // passed in are filled in by the dialog.
    if (SelectLabelStock(rows, include, stock) != 1)
        return;
    m_formats->append();
    {
        m_updatePreviewScreen = false;
        // Unlike openDesigner, the flag comes back up when this block ends, before the preview is
        // built.
        const auto followEdits = qScopeGuard([this] { m_updatePreviewScreen = true; });
        ApplyLabelTemplate(*m_formats, stock, rows, include);
        SetLabelFields();
    }
    BuildFormatPreview();
}

void TfrmLabelFormat::edImageFieldNamePropertiesButtonClick()
{
    // A relative name opens the dialog in the picture folder. A cancelled dialog gives an empty
    // name, which changes nothing.
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), QDir(m_pictureDir).filePath(ui->edImageFieldName->text()),
        _(PictureFilter));
    if (chosen.isEmpty())
        return;
    // Taken as a typed name is, so that a name the column cannot hold is refused in the field's
    // words and the image field is cleared only for a name that was taken.
    TDBEdit &fileName = *ui->edImageFieldName;
    fileName.selectAll();
    fileName.typeText(chosen);
}

QString LabelFormatsCaption(const char *captionSuffix)
{
    // The suffix is translated on each call, so the caption follows the language currently shown.
    return Format(_("Label Formats - %s"), {_(captionSuffix)});
}

void OpenLabelFormatEditor(QWidget *owner, const char *captionSuffix, TDatabase &database,
                           const QString &formatTable, const QString &itemTable,
                           const QString &labelType, const TLabelPrinterNames &printerNames,
                           const QString &extraNames)
{
    const QString caption = LabelFormatsCaption(captionSuffix);
    // The caption includes the suffix, so an editor is looked up per suffix, and an existing one
    // ends the call here.
    if (FindFormByCaption(caption, true))
        return;
    TsBaseForm *shown =
        ShowFormByCaption([&] { return CreateForm<TfrmLabelFormat>(database, owner); }, caption);
    // When the form shown is not a label format editor, the cast gives null and nothing is opened.
    auto *editor = qobject_cast<TfrmLabelFormat *>(shown);
    if (!editor)
        return;
    // The suffix is set before openFormats, so the title is right from the start.
    editor->setCaptionSuffix(captionSuffix);
    OpenEditor = editor;
    editor->openFormats(formatTable, itemTable, labelType, printerNames, extraNames);
}

void ShowLabelFormats(QWidget *owner)
{
    // N_ only marks the text for the catalog. LabelFormatsCaption translates it. No label type and
    // no extra field names are passed.
    OpenLabelFormatEditor(owner, N_("Style"), DataNexus->dbApp, QLatin1String(FormatsTableName),
                          QLatin1String(LabelsTableName), QString(), AppSystemSettings.LabelPrinter,
                          QString());
}

TfrmLabelFormat *LabelFormatEditor()
{
    return OpenEditor;
}

}  // namespace qv

#pragma once

#include <QDialog>

#include <functional>

#include "framework/widgets/reports/TDesignHistory.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolBar;

namespace qv {

class TBarcodeView;
class TMemoView;
class TReport;
class TReportDesignCanvas;
class TReportView;

// Stores a designed report; false when it could not be stored.
using TReportSaveHandler = std::function<bool(TReport &)>;

// The modal visual designer over the first page of a report the caller owns. The user moves and
// resizes the page's objects, changes a memo's font, size, style and alignment and a barcode's
// type, text switch and rotation, and undoes and redoes those changes (Ctrl+Z, Ctrl+Y). Objects,
// bands and pages are neither inserted nor deleted, and the page's options stay as they are.
//
// Changes are made on the report's objects as the user makes them. "Save" (Ctrl+S) hands the
// report to the save handler and leaves the window open, so the user can go on and save again;
// closing with changes not saved asks whether to save them, and a No takes back those made since
// the last save.
class TReportDesigner : public QDialog {
    Q_OBJECT

public:
    explicit TReportDesigner(TReport &report, QWidget *parent = nullptr);

    // Without a handler there is nothing to save to and "Save" is disabled.
    void setSaveHandler(TReportSaveHandler handler);
    // True when the handler stored the report.
    bool save();

    bool isModified() const { return m_history.isModified(); }
    // Null for a report without pages.
    TReportDesignCanvas *canvas() const { return m_canvas; }

    // Closing (also by Esc or the window's frame): asks first whether to save changes not saved
    // yet; closes with Accepted after a Yes that saved, stays open when saving failed. Without a
    // save handler nothing is asked and the changes stay on the report.
    void reject() override;

private:
    QToolBar *createCommandBar();
    QToolBar *createMemoBar();
    QToolBar *createBarcodeBar();
    QAction *addToggle(QToolBar *bar, const QString &name, const QString &text,
                       const QKeySequence &shortcut);
    void undo();
    void redo();
    // Selects the object an undo or redo changed.
    void showStep(TReportView *changed);
    void changeMemo(const std::function<void(TMemoView &)> &change);
    void changeBarcode(const std::function<void(TBarcodeView &)> &change);
    void applyFontName(const QString &name);
    // Shows the selected object's settings in the bars, without these showings changing it.
    void showSelection();
    void updateCommands();

    TReport &m_report;
    TDesignHistory m_history;
    TReportSaveHandler m_saveHandler;
    TReportDesignCanvas *m_canvas = nullptr;
    QAction *m_save = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QToolBar *m_memoBar = nullptr;
    QComboBox *m_fontName = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_strike = nullptr;
    QActionGroup *m_alignment = nullptr;
    QToolBar *m_barcodeBar = nullptr;
    QComboBox *m_barType = nullptr;
    QCheckBox *m_showText = nullptr;
    QComboBox *m_rotation = nullptr;
    bool m_showingSelection = false;
};

}  // namespace qv

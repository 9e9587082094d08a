#pragma once

#include "framework/db/DataSet.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QAction;
class QLineEdit;
class QRadioButton;

namespace qv {

// A non-modal dialog that finds a text in a dataset: each Find Next scans from the current record,
// field by field, for a field whose text contains the typed text regardless of case, and stops on
// the first hit; at the end of the table without a hit it offers to go on from the first record.
// The window stays responsive while it searches: closing the dialog stops the search, and an
// owner that is closed meanwhile calls ownerClosing and is sent WM_CLOSEFORM once it has stopped.
class TDBFindDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDBFindDlg(QWidget *owner);

    TDataSet *tableName() const { return m_dataSet; }
    void setTableName(TDataSet *dataSet) { m_dataSet = dataSet; }
    // Kept for the window definitions; the search looks at every field.
    const QString &fieldNames() const { return m_fieldNames; }
    void setFieldNames(const QString &names) { m_fieldNames = names; }
    // The table's name in the caption, "Find in ..."; empty keeps the plain caption.
    const QString &tableDescription() const { return m_tableDescription; }
    void setTableDescription(const QString &description) { m_tableDescription = description; }
    // Puts the record found into edit mode.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // Called after each search that the owner's closing did not stop.
    std::function<void(TDBFindDlg &)> AfterFind;

    QString findText() const;
    void setFindText(const QString &text);
    bool down() const;
    void setDown(bool down);

    // Shows the dialog, non-modal.
    void execute();
    // Does nothing while a search runs, so that searches never nest.
    void findNext();
    bool found() const { return m_found; }
    bool searching() const { return m_searching; }
    // The owner is being closed while a search runs: the search stops and closes it.
    void ownerClosing() { m_parentIsClosing = true; }
    // Ctrl+F on the owner window: shows the dialog when the dataset is open.
    QAction *findAction() const { return m_findAction; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // AtEnd: a downward search passed the last record; NotFound: an upward one the first.
    enum class TSearchEnd { Found, NotFound, AtEnd, Stopped };

    TSearchEnd search(const QString &text);
    TSearchEnd scan(TDataSet &dataSet, bool forward, const QString &upperText);
    bool stopRequested() const;

    QWidget *m_owner;
    QPointer<TDataSet> m_dataSet;
    QString m_fieldNames;
    QString m_tableDescription;
    bool m_found = false;
    bool m_abortProcess = false;
    bool m_autoEdit = false;
    bool m_parentIsClosing = false;
    bool m_searching = false;
    QAction *m_findAction;
    QLineEdit *m_textEdit;
    QRadioButton *m_upButton;
    QRadioButton *m_downButton;
};

}  // namespace qv

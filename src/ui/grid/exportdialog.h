#pragma once

#include "gridexporter.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace molvar {

// The export wizard of the list windows: writes the given columns of a
// grid's model (the visible ones, in view order) to a workbook, a CSV text
// or a web page.
//
// The file starts as the window proposes it (program folder +
// "exportar/exportar.xls"), with the extension of the format it names. The
// extension always follows the format: choosing a format rewrites it
// (".xls" becomes ".xlsx", as the workbook written is an .xlsx one), and a
// typed or browsed file with a known extension chooses its format. A
// relative file is taken inside the folder of the proposed one.
//
// "Exportar" writes the file (creating its folder), tells
// "Exportación terminada: <file>" and accepts; a failure shows the reason
// with caption "Error" and the dialog stays open. "Cancelar" rejects.
// Callers show it through ModalRunner::run.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    ExportDialog(const QAbstractItemModel &model, QList<int> columns, const QString &proposedFile,
                 const QString &sheetTitle, QWidget *parent = nullptr);

    GridExporter::Format format() const;
    void setFormat(GridExporter::Format format);
    // The file as it will be written: absolute, with the format's extension.
    QString fileName() const;
    // Takes `file` and, when its extension names a format, that format.
    void setFileName(const QString &file);
    // What "Exportar" does. Returns whether the file was written.
    bool exportNow();

    QComboBox *formatBox() const { return m_formats; }
    QLineEdit *fileEdit() const { return m_file; }
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The description of each format in the format list and the browse
    // filter ("Libro de Excel (*.xlsx)", ...).
    static QString formatTitle(GridExporter::Format format);

protected:
    // The file chooser behind "..."; an empty text when the user cancels.
    // Tests take the user's place by overriding it.
    virtual QString browseFile(const QString &current, GridExporter::Format format);

private:
    void browse();
    void formatChosen();
    void fileEdited();

    const QAbstractItemModel &m_model;
    QList<int> m_columns;
    QString m_folder;
    QString m_sheetTitle;
    QComboBox *m_formats = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace molvar

#pragma once

#include "batchrecall.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeWidget;

namespace molvar {

class CompanySession;
class ReadOnlySession;

// "Buscar lote": the notes and direct invoices whose materials carry a
// batch, grouped by clinic (BatchRecall). The batch box (Enter searches),
// "Contiene el texto", the material code and the dates, each bound only
// when its box is checked; the grid shows a branch per clinic with its
// lines. "Exportar" writes the lines as workbook or CSV through the list
// windows' export dialog, "Imprimir" lays out `buscar_lote.qr2` with them
// into a PDF of the export folder and opens it.
class Tbuscalote : public QDialog
{
    Q_OBJECT

public:
    explicit Tbuscalote(CompanySession &session, QWidget *parent = nullptr);
    ~Tbuscalote() override;

    QLineEdit *batchBox() const { return m_batch; }
    QCheckBox *containingBox() const { return m_containing; }
    QLineEdit *materialBox() const { return m_material; }
    QCheckBox *fromCheck() const { return m_fromCheck; }
    QDateEdit *fromBox() const { return m_from; }
    QCheckBox *toCheck() const { return m_toCheck; }
    QDateEdit *toBox() const { return m_to; }
    QTreeWidget *grid() const { return m_grid; }
    QLabel *countLabel() const { return m_count; }
    // The lines as exported: one row per line, the clinic in its columns.
    const QStandardItemModel &lines() const { return *m_lines; }
    const QList<BatchRecall::Row> &rows() const { return m_rows; }

    // What "Buscar" does; false when refused (a message was shown).
    bool search();
    // What "Imprimir" does without opening the file: the PDF written, or
    // an empty path when refused.
    QString printToPdf(const QString &pdfPath);

    static QString caption() { return QStringLiteral("Buscar lote"); }
    static QString badMaterialMessage() { return QStringLiteral("Código de material no válido."); }
    static QString nothingFoundMessage() { return QStringLiteral("Ningún albarán ni factura lleva ese lote."); }

private:
    BatchRecall::Query query() const;
    void showRows();
    void exportLines();
    void print();

    CompanySession &m_session;
    std::unique_ptr<ReadOnlySession> m_reader;
    BatchRecall::Query m_query;
    QList<BatchRecall::Row> m_rows;
    QLineEdit *m_batch = nullptr;
    QCheckBox *m_containing = nullptr;
    QLineEdit *m_material = nullptr;
    QCheckBox *m_fromCheck = nullptr;
    QDateEdit *m_from = nullptr;
    QCheckBox *m_toCheck = nullptr;
    QDateEdit *m_to = nullptr;
    QTreeWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QStandardItemModel *m_lines = nullptr;
};

} // namespace molvar

#pragma once

#include "noteselection.h"
#include "twnddatos.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class QLineEdit;
class QTableView;
class QToolButton;

namespace molvar {

class CompanySession;
class TableModel;

// "Seleccionar albaranes": the closed, not invoiced notes of one clinic,
// of which the user marks those one invoice takes.
//
//  - the grid (Fecha, "Albarán", "Base", Cliente, Nombre, Nompaciente,
//    "Cod.Trabajo") draws marked notes in navy on the pale tooltip colour,
//    the focused marked note in white on red; a double click toggles the
//    focused note, "+" marks it, "-" unmarks it;
//  - the buttons "Seleccionar", "No seleccionar", "Seleccionar todos",
//    "Anular selección" (their hints), and "Importe": the running sum of
//    the invoice's IMPORTE, starting where the invoice left it, plus the
//    base (`tbase`) of every note marked, minus every note unmarked; both
//    "all" buttons start it from 0;
//  - "Aceptar" builds the result, the marked notes still selectable in the
//    window's order ("A57"), and sets IMPORTE to their total as stored now
//    (NoteSelection::total); "Cancelar" builds nothing and keeps the
//    running sum.
class Tdlgalbsel : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgalbsel(CompanySession &session, double clinic, double importe, QWidget *parent = nullptr);
    ~Tdlgalbsel() override;

    // After "Aceptar": "A57", … (empty after "Cancelar").
    QStringList result() const { return m_result; }
    double importe() const { return m_importe; }

    QTableView *grid() const { return m_grid; }
    TableModel &model() const { return *m_model; }
    QLineEdit *importeEdit() const { return m_importeEdit; }
    // A button by its hint.
    QToolButton *button(const QString &hint) const;

    bool isMarked(int row) const;
    // The text and background colours of a row as drawn; invalid colours
    // for a row that is not marked.
    QPair<QColor, QColor> rowColours(int row) const;

    // The commands on the focused note, and on every note.
    void select();
    void unselect();
    void toggle();
    void selectAll();
    void unselectAll();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void focusOnShow() override;

private:
    Tdlgalbsel(std::unique_ptr<TableComponent> notes, CompanySession &session, double clinic, double importe,
               QWidget *parent);

    NoteSelection::NoteId noteAt(int row) const;
    double baseAt(int row) const;
    int focusedRow() const;
    void mark(int row, bool marked);
    void showImporte();
    void toFirst();

    std::unique_ptr<TableComponent> m_notes;
    CompanySession &m_session;
    double m_clinic = 0;
    double m_importe = 0;
    QList<NoteSelection::NoteId> m_marked;
    QStringList m_result;
    TableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_importeEdit = nullptr;
    QList<QToolButton *> m_buttons;
};

} // namespace molvar

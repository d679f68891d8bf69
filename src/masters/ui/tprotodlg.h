#pragma once

#include "twnddonnee.h"

#include <memory>

class QLineEdit;
class QTableView;
class QToolButton;

namespace molvar {

class CompanySession;
class ProtocolLines;
class ProtocolLinesModel;

// The protocol editor "Protocolos" (master editor base): "Código" (enabled
// only for a new protocol) and "Nombre", upper case, and the tab
// " Materiales / Lotes " with the protocol's material lines in an editable
// grid: "Añadir" appends a line, "Suprimir" deletes the current one after
// the line deletion question, the button of the code column picks a
// material and copies it into the line. The cursor moves among the columns
// by ProtocolLineColumns; leaving `Lote` saves the line.
//
// Closing asks " ¿ Cancelar edición en curso ?" when the header was
// modified. The lines a new protocol got are deleted again when that
// protocol is not kept, and follow its code when the code is retyped.
class Tprotodlg : public Twnddonnee
{
    Q_OBJECT

public:
    Tprotodlg(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);
    ~Tprotodlg() override;

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QTableView *linesGrid() const { return m_grid; }
    ProtocolLines &lines() const { return *m_lines; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *deleteButton() const { return m_delete; }

    // "Añadir": a new line, its code cell current.
    void addLine();
    // "Suprimir": the current line, after the question.
    void deleteLine();
    // The button of the code column on `row`.
    void pickMaterial(int row);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cellEntered(const QModelIndex &current, const QModelIndex &previous);
    void setCell(int row, int column);
    void showLines();

    CompanySession &m_session;
    std::unique_ptr<ProtocolLines> m_lines;
    ProtocolLinesModel *m_model = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QTableView *m_grid = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_delete = nullptr;
    bool m_moving = false;
};

} // namespace molvar

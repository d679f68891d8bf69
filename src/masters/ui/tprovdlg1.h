#pragma once

#include "twnddonnee.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace molvar {

class CompanySession;

// "Proveedores": the master editor of a supplier, over the company's
// proveedores component (already in insert or edit state).
//
//  - Header: "Código" (text, editable only for a new supplier) and
//    "Nombre".
//  - Page "General": "Cif/Dni" first, the address; "Provincia" offers the
//    names of the provinces and stores the name; the telephones; "F. de
//    pago" offers the payment methods by name and stores the code; "Día de
//    pago", "Activo", "Cuenta contable", "Email", "Web", "Contacto" and the
//    plain notes.
//
// A duplicate code is refused when saving ("Proveedor existente", from the
// data module): the editor stays open with the record unsaved and the
// focus on the code.
class Tprovdlg1 : public Twnddonnee
{
    Q_OBJECT

public:
    Tprovdlg1(TableComponent &suppliers, CompanySession &session, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QTabWidget *pages() const { return m_pages; }
    // A field's edit control by field name ("Nif", "Tel1", "Dia", ...).
    QLineEdit *edit(const QString &field) const;
    QComboBox *provinceBox() const { return m_province; }
    QComboBox *paymentBox() const { return m_payment; }
    QCheckBox *activeBox() const { return m_active; }
    QPlainTextEdit *notesEdit() const { return m_notes; }

private:
    QLineEdit *addLine(QWidget *parent, const QString &field, int maxWidth = 0);

    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<QLineEdit *> m_lines;
    QComboBox *m_province = nullptr;
    QComboBox *m_payment = nullptr;
    QCheckBox *m_active = nullptr;
    QPlainTextEdit *m_notes = nullptr;
};

} // namespace molvar

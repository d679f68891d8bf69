#pragma once

#include "catalogeditor.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace molvar {

class CompanySession;
class LeaveFieldCheck;

// The contact editor "Contactos": code and name above the page "Datos
// generales" with the other fields; the code rules of CatalogEditor
// ("Codigo no válido").
//
//  - "Tipo contacto": F2 or the button "Buscar tipo contacto" opens the
//    contact types (Tbrwtcon) in selection mode and puts the chosen code in
//    `Tipoc`; leaving the box (other than for "Cancelar") with a code other
//    than 0 that no contact type has says "Tipo de contacto no válido" and
//    the focus returns. The type's name shows beside it.
//  - Name, address, telephones and fax are upper case.
class Tdlgcontactos : public CatalogEditor
{
    Q_OBJECT

public:
    Tdlgcontactos(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *field(const QString &name) const;
    QLineEdit *typeEdit() const { return m_type; }
    QLineEdit *typeNameEdit() const { return m_typeName; }
    QToolButton *typeButton() const { return m_typeButton; }

    // "Buscar tipo contacto".
    void pickType();
    // The leaving check of "Tipo contacto"; true when the code may stay.
    bool checkType();

    // "Aceptar" checks "Tipo contacto" too.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTypeName(const QString &name);

    CompanySession &m_session;
    QLineEdit *m_type = nullptr;
    QLineEdit *m_typeName = nullptr;
    QToolButton *m_typeButton = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    LeaveFieldCheck *m_typeCheck = nullptr;
};

} // namespace molvar

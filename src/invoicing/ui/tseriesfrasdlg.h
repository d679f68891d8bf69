#pragma once

#include "twnddonnee.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace molvar {

class CodeBox;
class CompanySession;

// The invoice series editor "Series-fras Dentistas" (master editor base)
// over the current record of a `seriesfras` cursor:
//  - "Código/Serie": one upper-case letter, enabled and focused only for a
//    new series (an existing one opens on "Proximo Nº Factura");
//  - "Proximo Nº Factura": the number the next invoice of the series takes;
//  - "Nombre Colegiado / Centro Sanitario": the clinic's code box, whose
//    button "Buscar dentista" and F2 pick from the clinics' list; leaving it
//    with a code other than 0 looks the clinic up ("Dentista no existe",
//    the focus stays), unless the focus goes to "Cancelar"; the clinic's
//    name shows read-only beside it;
//  - "Plantilla Factura" with "Buscar plantilla", which picks from the
//    report catalogue while it is registered (disabled until then);
//  - "Aplicar IVA" (`aiva` "S"/"N") and "Descripción".
// "Aceptar" and "Cancelar" close through the base; a refused post ("Serie
// existente") keeps the editor open with the focus on the code of a new
// series, on the number of an existing one.
class Tseriesfrasdlg : public Twnddonnee
{
    Q_OBJECT

public:
    Tseriesfrasdlg(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);

    // The report catalogue the template is picked from.
    static QString templatesWindow() { return QStringLiteral("Tbrwrepor"); }

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *numberEdit() const { return m_number; }
    CodeBox *clinicBox() const { return m_clinic; }
    QLineEdit *clinicNameEdit() const { return m_clinicName; }
    QLineEdit *templateEdit() const { return m_template; }
    QToolButton *templateButton() const { return m_templateButton; }
    QCheckBox *vatBox() const { return m_vat; }
    QLineEdit *descriptionEdit() const { return m_description; }

    // "Aceptar" first runs the look-up of the clinic box when it still has
    // the focus.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Whether the clinic code may stay: 0, or a clinic that exists.
    bool checkClinic();
    void pickTemplate();

    CompanySession &m_session;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_number = nullptr;
    CodeBox *m_clinic = nullptr;
    QLineEdit *m_clinicName = nullptr;
    QLineEdit *m_template = nullptr;
    QToolButton *m_templateButton = nullptr;
    QCheckBox *m_vat = nullptr;
    QLineEdit *m_description = nullptr;
};

} // namespace molvar

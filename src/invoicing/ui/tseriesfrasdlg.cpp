/*
 * An editor for one invoice-series record, built on the Twnddonnee base. Its boxes are bound
 * through binder() to Codigo, Numero, Dentista, Plantilla, aiva and Descripcion. The clinic code
 * box looks up a clinic through a picker or, on leaving, through checkClinic(), and shows the
 * clinic's name in a read-only box that is not bound. That name is filled from the nomdentista
 * field when the dialog is shown, and afterwards from the picker or the look-up. The template is
 * chosen from a report window, and done() checks the clinic box before letting the base accept.
 */
#include "tseriesfrasdlg.h"

#include "codebox.h"
#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "headerlookups.h"
#include "picker.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "uppercaseboxes.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <optional>

namespace molvar {

namespace {

// Only kClinic and kTemplate are bound; kClinicName is read on show to fill the name box.
const QString kClinic = QStringLiteral("Dentista");
const QString kClinicName = QStringLiteral("nomdentista");
const QString kTemplate = QStringLiteral("Plantilla");

} // namespace

Tseriesfrasdlg::Tseriesfrasdlg(CompanySession &session, TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tseriesfrasdlg"));
    setWindowTitle(QStringLiteral("Series-fras Dentistas"));
    auto *form = new QFormLayout(body());

    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(40);
    form->addRow(QStringLiteral("Código/Serie"), m_code);

    m_number = new QLineEdit(body());
    m_number->setObjectName(QStringLiteral("Numero"));
    m_number->setMaximumWidth(120);
    form->addRow(QStringLiteral("Proximo Nº Factura"), m_number);

    auto *clinicRow = new QHBoxLayout;
    // The box's own button is relabelled here, and setPicker() below connects the clinics' list to
    // it.
    m_clinic = new CodeBox(QStringLiteral("Dentista"), cancelButton(), body());
    m_clinic->button()->setText(QStringLiteral("Buscar dentista"));
    m_clinicName = new QLineEdit(body());
    m_clinicName->setObjectName(QStringLiteral("nomdentista"));
    // The name box is read-only with no focus, so tabbing passes straight over it.
    m_clinicName->setReadOnly(true);
    m_clinicName->setFocusPolicy(Qt::NoFocus);
    m_clinicName->setMinimumWidth(260);
    clinicRow->addWidget(m_clinic);
    clinicRow->addWidget(m_clinicName, 1);
    form->addRow(QStringLiteral("Nombre Colegiado / Centro Sanitario"), clinicRow);

    auto *templateRow = new QHBoxLayout;
    m_template = new QLineEdit(body());
    m_template->setObjectName(kTemplate);
    m_templateButton = new QToolButton(body());
    m_templateButton->setObjectName(QStringLiteral("Plantilla_buscar"));
    m_templateButton->setText(QStringLiteral("Buscar plantilla"));
    m_templateButton->setToolTip(QStringLiteral("Buscar plantilla"));
    // The report catalogue picks the template once it is registered.
    m_templateButton->setEnabled(WindowRegistry::has(templatesWindow()));
    templateRow->addWidget(m_template, 1);
    templateRow->addWidget(m_templateButton);
    form->addRow(QStringLiteral("Plantilla Factura"), templateRow);

    m_vat = new QCheckBox(QStringLiteral("Aplicar IVA"), body());
    m_vat->setObjectName(QStringLiteral("aiva"));
    form->addRow(QString(), m_vat);

    m_description = new QLineEdit(body());
    m_description->setObjectName(QStringLiteral("Descripcion"));
    form->addRow(QStringLiteral("Descripción"), m_description);
    resize(560, 260);

    // The number and clinic boxes are left out of the upper-case rule.
    UpperCaseBoxes::apply({m_code, m_template, m_description});
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_number, QStringLiteral("Numero"));
    binder().bindLineEdit(m_clinic->edit(), kClinic);
    binder().bindLineEdit(m_template, kTemplate);
    // A checked box stores "S" in aiva and an unchecked one stores "N".
    binder().bindCheckBox(m_vat, QStringLiteral("aiva"), QStringLiteral("S"), QStringLiteral("N"));
    binder().bindLineEdit(m_description, QStringLiteral("Descripcion"));
    // A new series: the code, focused; an existing one: the number.
    setCodeAndName(m_code, m_number);

    // The clinic number goes into Dentista. A database error is shown and stops here, so neither
    // the binder nor the name changes. Otherwise the shown name comes from the selection values,
    // not from a fresh read.
    m_clinic->setPicker(
        session, QStringLiteral("Tbrwdentista"), SelectionValues::Kind::Clinic,
        [this](const SelectionValues &values) {
            try {
                this->table().setValue(kClinic, values.number(SelectionValues::Kind::Clinic));
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
                return;
            }
            binder().load();
            m_clinicName->setText(values.name(SelectionValues::Kind::Clinic));
        },
        QStringLiteral("Buscar dentista"));
    // checkClinic() is the box's leave check, and done() also calls it through check().
    m_clinic->setCheck([this] { return checkClinic(); });
    connect(m_templateButton, &QToolButton::clicked, this, &Tseriesfrasdlg::pickTemplate);
}

void Tseriesfrasdlg::showEvent(QShowEvent *event)
{
    Twnddonnee::showEvent(event);
    // Only a show requested by the program refreshes the name. A spontaneous show from the window
    // system, such as a restore, keeps whatever name is currently displayed.
    if (!event->spontaneous())
        m_clinicName->setText(table().asString(kClinicName));
}

bool Tseriesfrasdlg::checkClinic()
{
    // The code is read from the record as a number, so 0 means no clinic. It clears the name and
    // passes without a look-up.
    const double code = table().asFloat(kClinic);
    if (code == 0) {
        m_clinicName->clear();
        return true;
    }
    std::optional<HeaderLookups::Clinic> clinic;
    try {
        // A database error is shown and refuses the code, so the focus stays in the box.
        clinic = HeaderLookups::clinic(table().database(), code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    // An unknown code clears the stale name before the message is shown.
    if (!clinic) {
        m_clinicName->clear();
        PromptService::instance().showMessage(QStringLiteral("Error"), HeaderLookups::unknownClinicMessage(),
                                              PromptService::Icon::Error);
        return false;
    }
    m_clinicName->setText(clinic->name);
    return true;
}

void Tseriesfrasdlg::pickTemplate()
{
    // A cancelled pick leaves the template untouched.
    if (!Picker::pick(m_session, templatesWindow(), SelectionValues::Kind::Template, this))
        return;
    try {
        // The chosen template is read from the shared SelectionValues instance that Picker::pick
        // filled.
        table().setValue(kTemplate, SelectionValues::instance().text(SelectionValues::Kind::Template));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // The binder is reloaded even after a failed write, so the box shows what the record holds.
    binder().load();
}

// The clinic check must pass before accepting; other results go straight to the base.
void Tseriesfrasdlg::done(int result)
{
    if (result == QDialog::Accepted) {
        if (m_clinic->isRefocusPending())
            return;
        if (m_clinic->edit()->hasFocus() && !m_clinic->check())
            return;
    }
    Twnddonnee::done(result);
}

} // namespace molvar

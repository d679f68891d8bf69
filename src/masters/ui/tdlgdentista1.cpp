/*
 * Edits one dentist row in a Twnddonnee form whose code and name boxes are bound to the row's
 * Codigo and Nombre fields. A prescriber can be picked through Picker, from F2 in the code box or
 * from the button. The pick writes the chosen number and name into the row and then reloads the
 * boxes from it. A LeaveFieldCheck calls checkCode when focus leaves the code box, and done calls
 * the same check again on acceptance. checkCode asks ClinicRules::prescriberName for the code and
 * copies a found name into the name box.
 */
#include "tdlgdentista1.h"

#include "clinicrules.h"
#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "picker.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace molvar {

Tdlgdentista1::Tdlgdentista1(TableComponent &dentists, CompanySession &session, QWidget *parent)
    : Twnddonnee(dentists, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlgdentista1"));
    setWindowTitle(QStringLiteral("Dentistas - Prescriptores"));

    auto *form = new QFormLayout(body());
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    // Routes the code box's key presses through eventFilter so that F2 can open the picker.
    m_code->installEventFilter(this);
    m_pick = new QToolButton(body());
    m_pick->setObjectName(QStringLiteral("seleccion"));
    m_pick->setText(QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("Selección dentista/prescriptor"));
    // Clicking the button does not take focus from the code box, so the check on leaving the code
    // box does not run before the pick.
    m_pick->setFocusPolicy(Qt::NoFocus);
    connect(m_pick, &QToolButton::clicked, this, &Tdlgdentista1::pickPrescriber);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code);
    codeRow->addWidget(m_pick);
    codeRow->addStretch();
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_name->setMinimumWidth(300);
    form->addRow(QStringLiteral("Código"), codeRow);
    form->addRow(QStringLiteral("Nombre"), m_name);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Nombre"));
    setCodeAndName(m_code, m_name);

    m_codeCheck = new LeaveFieldCheck(m_code, cancelButton(), [this] { return checkCode(); });
}

void Tdlgdentista1::focusOnShow()
{
    Twnddonnee::focusOnShow();
    // This is worked out again on every show, after the base class has placed the focus. The
    // button needs an editable code and a registered prescribers window, and either can differ
    // from one showing to the next.
    m_pick->setEnabled(m_code->isEnabled() && WindowRegistry::has(prescribersWindow()));
}

void Tdlgdentista1::pickPrescriber()
{
    // Callers other than the F2 path reach this directly, so a read-only code is refused here as
    // well.
    if (!m_code->isEnabled())
        return;
    constexpr auto kind = SelectionValues::Kind::Prescriber;
    // A cancelled pick leaves the row and the boxes untouched.
    if (!Picker::pick(m_session, prescribersWindow(), kind, this))
        return;
    const SelectionValues &chosen = SelectionValues::instance();
    try {
        table().setValue(QStringLiteral("Codigo"), chosen.number(kind));
        table().setValue(QStringLiteral("Nombre"), chosen.name(kind));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // setValue wrote only to the table, so the boxes are refreshed from the row. This also runs
    // after an error, so the boxes show whatever the row holds.
    binder().load();
    m_code->setFocus(Qt::OtherFocusReason);
}

bool Tdlgdentista1::checkCode()
{
    std::optional<QString> name;
    try {
        // The code is read from the row as a float, not from the box text.
        name = ClinicRules::prescriberName(table().database(), table().asFloat(QStringLiteral("Codigo")));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!name) {
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Dentista no existe"),
                                              PromptService::Icon::Error);
        // A false result tells the caller that the check failed.
        return false;
    }
    m_name->setText(*name);
    return true;
}

void Tdlgdentista1::done(int result)
{
    // "Aceptar" with the code still in it: the focus never left it, so it
    // is checked now; after a failed check on leaving, the message has
    // just been shown and the focus is on its way back.
    if (result == QDialog::Accepted && m_code->isEnabled()) {
        if (m_codeCheck->isRefocusPending() || !m_codeCheck->run())
            return;
    }
    // Reached on rejection, when the code is read-only (an existing row), or when the check
    // passed.
    Twnddonnee::done(result);
}

bool Tdlgdentista1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        if (m_pick->isEnabled())
            pickPrescriber();
        // F2 is consumed even while the button is disabled, so the code box never receives the
        // key.
        return true;
    }
    return Twnddonnee::eventFilter(watched, event);
}

} // namespace molvar

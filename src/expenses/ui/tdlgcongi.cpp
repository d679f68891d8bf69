/*
 * Lays out a code box and a description box on the base's body and binds them to the `Codigo` and
 * `Des` fields of the table's current record. The table's insert state decides which box is
 * editable and where the focus lands. While inserting, the code is typed and focused. Otherwise
 * the key stays fixed and the description takes the focus, both when shown and after a refused
 * close.
 */
#include "tdlgcongi.h"

#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "tablecomponent.h"
#include "uppercaseboxes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace molvar {

Tdlgcongi::Tdlgcongi(TableComponent &table, QWidget *parent)
    : TWndDatos(table, parent)
{
    setObjectName(QStringLiteral("Tdlgcongi"));
    setWindowTitle(QStringLiteral("Conceptos Grupos de gastos"));
    auto *form = new QFormLayout(body());
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    form->addRow(QStringLiteral("Código"), m_code);
    m_description = new QLineEdit(body());
    m_description->setObjectName(QStringLiteral("Des"));
    m_description->setMinimumWidth(280);
    form->addRow(QStringLiteral("Descripción"), m_description);
    resize(440, 150);

    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_description, QStringLiteral("Des"));
    // The state is read once, here; a later change of the table's state does not enable or disable
    // the box again.
    m_code->setEnabled(isNew());
    // An empty code keeps the focus; the user may still cancel.
    m_codeCheck = new LeaveFieldCheck(m_code, cancelButton(), [this] { return !m_code->text().trimmed().isEmpty(); });
}

bool Tdlgcongi::isNew() const
{
    return table().state() == TableComponent::State::Insert;
}

void Tdlgcongi::focusOnShow()
{
    (isNew() ? m_code : m_description)->setFocus(Qt::OtherFocusReason);
}

void Tdlgcongi::focusAfterRefusedClose()
{
    focusOnShow();
}

} // namespace molvar

/*
 * Builds the account editor on Twnddonnee: two line edits bound to the `CODIGO` and `NOMBRE`
 * fields of the current record. setCodeAndName hands both to the base, which decides which one is
 * enabled and focused.
 */
#include "tdlgcuent.h"

#include "fieldbinder.h"

#include <QFormLayout>
#include <QLineEdit>

namespace molvar {

Tdlgcuent::Tdlgcuent(TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
{
    setObjectName(QStringLiteral("Tdlgcuent"));
    setWindowTitle(QStringLiteral("Cuentas"));
    auto *form = new QFormLayout(body());
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("CODIGO"));
    // Codes are limited to 12 characters and descriptions to 30.
    m_code->setMaxLength(12);
    m_code->setMaximumWidth(140);
    form->addRow(QStringLiteral("Código"), m_code);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("NOMBRE"));
    m_name->setMaxLength(30);
    m_name->setMinimumWidth(280);
    form->addRow(QStringLiteral("Descripción"), m_name);
    binder().bindLineEdit(m_code, QStringLiteral("CODIGO"));
    binder().bindLineEdit(m_name, QStringLiteral("NOMBRE"));
    // A new account: the code, focused; an existing one: the description.
    setCodeAndName(m_code, m_name);
}

} // namespace molvar

/*
 * Builds the article types editor on the master editor base: a code box and a description box,
 * bound through the base's binder to the "Codigo" and "Descripcion" columns of the given component
 * and handed to setCodeAndName as the record's code and name.
 */
#include "ttipoartidlg.h"

#include "fieldbinder.h"

#include <QFormLayout>
#include <QLineEdit>

namespace molvar {

Ttipoartidlg::Ttipoartidlg(TableComponent &types, QWidget *parent)
    : Twnddonnee(types, parent)
{
    setObjectName(QStringLiteral("Ttipoartidlg"));
    setWindowTitle(QStringLiteral("Tipos de artículos"));
    auto *form = new QFormLayout(body());
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Descripcion"));
    m_name->setMinimumWidth(280);
    form->addRow(QStringLiteral("Código"), m_code);
    form->addRow(QStringLiteral("Descripción"), m_name);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Descripcion"));
    setCodeAndName(m_code, m_name);
}

} // namespace molvar

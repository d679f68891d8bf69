/*
 * Builds the batch type editor on the master editor base. A form in the base's body holds a narrow
 * code box and a wider description box, and the description box is set to capitals. Both boxes are
 * bound by name to the record's `Codigo` and `Descripcion` through the base's binder, then handed
 * to the base as its code and name boxes.
 */
#include "ttipolotedlg.h"

#include "fieldbinder.h"
#include "uppercaseboxes.h"

#include <QFormLayout>
#include <QLineEdit>

namespace molvar {

Ttipolotedlg::Ttipolotedlg(TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
{
    setObjectName(QStringLiteral("Ttipolotedlg"));
    setWindowTitle(QStringLiteral("Tipos de lotes"));
    auto *form = new QFormLayout(body());
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    m_description = new QLineEdit(body());
    m_description->setObjectName(QStringLiteral("Descripcion"));
    m_description->setMinimumWidth(240);
    form->addRow(QStringLiteral("Código"), m_code);
    form->addRow(QStringLiteral("Color"), m_description);
    // The code box takes digits only (its binder's number rule); the
    // description is typed in capitals.
    UpperCaseBoxes::apply(m_description);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_description, QStringLiteral("Descripcion"));
    setCodeAndName(m_code, m_description);
}

} // namespace molvar

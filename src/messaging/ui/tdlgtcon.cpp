/*
 * Builds the contact type editor on CatalogEditor. It makes a form with a narrow code box and a
 * wide name box, forces the name to upper case and binds it to "Nombre", then passes both boxes to
 * the base class.
 */
#include "tdlgtcon.h"

#include "fieldbinder.h"
#include "uppercaseboxes.h"

#include <QFormLayout>
#include <QLineEdit>

namespace molvar {

Tdlgtcon::Tdlgtcon(TableComponent &table, QWidget *parent)
    : CatalogEditor(table, QStringLiteral("Codigo no válido"), parent)
{
    setObjectName(QStringLiteral("Tdlgtcon"));
    setWindowTitle(QStringLiteral("Tipos de contacto"));
    auto *form = new QFormLayout(body());
    auto *code = new QLineEdit(body());
    code->setObjectName(QStringLiteral("Codigo"));
    code->setMaximumWidth(90);
    form->addRow(QStringLiteral("Código"), code);
    auto *name = new QLineEdit(body());
    name->setObjectName(QStringLiteral("Nombre"));
    name->setMinimumWidth(300);
    form->addRow(QStringLiteral("Nombre"), name);
    UpperCaseBoxes::apply(name);
    binder().bindLineEdit(name, QStringLiteral("Nombre"));
    setCodeAndName(code, name);
}

} // namespace molvar

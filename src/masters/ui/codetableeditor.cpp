/*
 * Builds a code table editor's form from a CodeTables member: code and name boxes bound to Codigo
 * and Descripcion, plus a bound ncolegiado box when the member has withLicence.
 */
#include "codetableeditor.h"

#include "fieldbinder.h"

#include <QFormLayout>
#include <QLineEdit>

namespace molvar {

CodeTableEditor::CodeTableEditor(const CodeTables::Member &member, TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
{
    setObjectName(member.editorKind);
    setWindowTitle(member.editorCaption);

    auto *form = new QFormLayout(body());
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Descripcion"));
    m_name->setMinimumWidth(280);
    form->addRow(QStringLiteral("Código"), m_code);
    form->addRow(QStringLiteral("Nombre"), m_name);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Descripcion"));
    // Without the licence, m_licence stays null.
    if (member.withLicence) {
        m_licence = new QLineEdit(body());
        m_licence->setObjectName(QStringLiteral("ncolegiado"));
        m_licence->setMaximumWidth(120);
        form->addRow(QStringLiteral("NºColegiado"), m_licence);
        binder().bindLineEdit(m_licence, QStringLiteral("ncolegiado"));
    }
    // Called last, once the boxes are built and bound, so the base receives both edits.
    setCodeAndName(m_code, m_name);
}

} // namespace molvar

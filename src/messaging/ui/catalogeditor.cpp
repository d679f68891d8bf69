/*
 * Behaviour shared by the catalogue editors. setCodeAndName installs the zero-code check once;
 * focusOnShow and focusAfterRefusedClose place the focus according to whether the table is
 * inserting; done repeats the check before accepting.
 */
#include "catalogeditor.h"

#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "promptservice.h"
#include "tablecomponent.h"

#include <QLineEdit>
#include <QPushButton>

namespace molvar {

CatalogEditor::CatalogEditor(TableComponent &table, const QString &zeroCodeText, QWidget *parent)
    : TWndDatos(table, parent)
    , m_zeroCodeText(zeroCodeText)
{
}

void CatalogEditor::setCodeAndName(QLineEdit *code, QLineEdit *name)
{
    m_code = code;
    m_name = name;
    m_code->setMaxLength(5);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    // The check passes for an existing record, whose code is disabled, or for any nonzero Codigo.
    // Otherwise it shows the error and keeps the focus in the code box.
    m_codeCheck = new LeaveFieldCheck(m_code, cancelButton(), [this] {
        if (!m_code->isEnabled() || table().asFloat(QStringLiteral("Codigo")) != 0)
            return true;
        PromptService::instance().showMessage(QStringLiteral("Error"), m_zeroCodeText, PromptService::Icon::Error);
        return false;
    });
}

void CatalogEditor::done(int result)
{
    // After a failed check on leaving, the message has just been shown and
    // the focus is on its way back.
    if (result == QDialog::Accepted && m_codeCheck && m_code->isEnabled()) {
        // Returning without calling the base done keeps the dialog open.
        if (m_codeCheck->isRefocusPending() || !m_codeCheck->run())
            return;
    }
    TWndDatos::done(result);
}

bool CatalogEditor::isNewRecord() const
{
    return table().state() == TableComponent::State::Insert;
}

void CatalogEditor::focusOnShow()
{
    const bool isNew = isNewRecord();
    // The code is editable only while inserting, and the check relies on this to skip existing
    // records.
    m_code->setEnabled(isNew);
    (isNew ? m_code : m_name)->setFocus(Qt::OtherFocusReason);
}

void CatalogEditor::focusAfterRefusedClose()
{
    (isNewRecord() ? m_code : m_name)->setFocus(Qt::OtherFocusReason);
}

} // namespace molvar

/*
 * Builds the filter dialog from a combo box of the filterable columns (each shows its title and
 * carries its field as data) and a line edit holding the text. The result code tells the caller
 * the outcome: Accepted, Rejected, or Removed (2) from "Quitar filtro". field() and text() are
 * read after the dialog ends.
 */
#include "patientfilterdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

PatientFilterDialog::PatientFilterDialog(const QList<GridColumn> &columns, const QString &field, const QString &text,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Filtrar"));
    setWindowTitle(QStringLiteral("Configuración filtros"));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("campo"));
    for (const GridColumn &c : columns)
        m_field->addItem(c.title, c.field);
    // The match on the field is exact. An empty or unknown field falls back to the first column.
    const int current = m_field->findData(field);
    m_field->setCurrentIndex(current < 0 ? 0 : current);
    m_text = new QLineEdit(text, this);
    m_text->setObjectName(QStringLiteral("texto"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    QPushButton *remove = buttons->addButton(QStringLiteral("Quitar filtro"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A ResetRole button fires neither accepted nor rejected, so its click ends the dialog
    // directly with the Removed code.
    connect(remove, &QPushButton::clicked, this, [this] { done(Removed); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Campo"), m_field);
    form->addRow(QStringLiteral("Contiene"), m_text);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString PatientFilterDialog::field() const
{
    // Returns the field name, not the title shown.
    return m_field->currentData().toString();
}

QString PatientFilterDialog::text() const
{
    // Surrounding spaces are dropped, so a text of only spaces comes back empty.
    return m_text->text().trimmed();
}

} // namespace molvar

#include "twnddatos.h"

#include "editorclosestep.h"
#include "fieldbinder.h"
#include "tablecomponent.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace molvar {

TWndDatos::TWndDatos(TableComponent &table, QWidget *parent)
    : QDialog(parent)
    , m_table(table)
    , m_binder(new FieldBinder(&table, this))
{
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));

    m_ok = new QPushButton(QStringLiteral("Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("aceptar"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
}

TWndDatos::~TWndDatos() = default;

void TWndDatos::done(int result)
{
    if (!EditorCloseStep::run(EditorCloseStep::Editor::Document, m_table, result == QDialog::Accepted)) {
        focusAfterRefusedClose();
        return;
    }
    QDialog::done(result);
}

void TWndDatos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the system is not a new showing of the record.
    if (event->spontaneous())
        return;
    m_binder->load();
    focusOnShow();
}

void TWndDatos::focusOnShow()
{
}

void TWndDatos::focusAfterRefusedClose()
{
}

} // namespace molvar

/*
 * Collects a code, name and year for a new company and creates it on accept through
 * CompanyService. The progress bar is driven by the service's callback, and VERI*FACTU is then
 * started on the newly opened company. An event filter on the code edit queues checkCodeLeft when
 * focus leaves an empty code. checkCodeLeft checks again before showing "Codigo no válido" and
 * putting the focus back on the code.
 */
#include "tdlgemp.h"

#include "companyservice.h"
#include "companysession.h"
#include "databaseerror.h"
#include "database.h"
#include "promptservice.h"
#include "verifactusettings.h"
#include "workspace.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace molvar {

Tdlgemp::Tdlgemp(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlgemp"));
    setWindowTitle(QStringLiteral("Crear nueva empresa"));

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("CODIGO"));
    // The code is at most 4 characters, and the name at most 30.
    m_code->setMaxLength(4);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NOMBRE"));
    m_name->setMaxLength(30);
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("YEAR"));
    m_year->setRange(0, 9999);
    // Defaults to the current year, within 0 to 9999.
    m_year->setValue(QDate::currentDate().year());

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Codigo"), m_code);
    form->addRow(QStringLiteral("Empresa"), m_name);
    form->addRow(QStringLiteral("Año de proceso"), m_year);

    m_ok = new QPushButton(QStringLiteral("Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("aceptar"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    connect(m_ok, &QPushButton::clicked, this, &Tdlgemp::accept);
    connect(m_cancel, &QPushButton::clicked, this, &Tdlgemp::reject);

    m_progress = new QProgressBar(this);
    m_progress->setValue(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    // Watches the code edit for focus loss; see eventFilter.
    m_code->installEventFilter(this);
    m_code->setFocus();
}

bool Tdlgemp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::FocusOut) {
        // The reason tells a move inside the dialog apart from a window activation or a popup
        // taking the focus.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of this dialog counts: a box or
        // another window taking the focus leaves the code as it is.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != m_cancel && m_code->text().trimmed().isEmpty()) {
            // After the focus change has finished, so that the box does not
            // open inside it.
            QMetaObject::invokeMethod(this, &Tdlgemp::checkCodeLeft, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tdlgemp::checkCodeLeft()
{
    // Checked again because the call is queued. By then the dialog may be closed, a code typed or
    // "Cancelar" focused, and in each case nothing is shown.
    if (!isVisible() || !m_code->text().trimmed().isEmpty() || QApplication::focusWidget() == m_cancel)
        return;
    PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Codigo no válido"),
                                          PromptService::Icon::Error);
    m_code->setFocus();
}

void Tdlgemp::accept()
{
    const QString code = m_code->text().trimmed();
    // An empty code closes the dialog as cancelled, without creating anything.
    if (code.isEmpty()) {
        reject();
        return;
    }
    try {
        CompanyService companies(m_session.workspace(), m_session.globals());
        m_progress->setValue(0);
        // Values are trimmed, and the year comes from the spin box. Each callback sets the bar's
        // maximum to the total and its value to the count done.
        companies.create(code, m_name->text().trimmed(), m_year->value(), [this](int done, int total) {
            m_progress->setMaximum(total);
            m_progress->setValue(done);
        });
        // A new company invoices under VERI*FACTU; its NIF is asked for
        // when it first invoices.
        VerifactuSettings::startOn(*m_session.workspace().openCompany(code));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        // On a database error the dialog stays open and the focus returns to the code.
        m_code->setFocus();
        return;
    }
    // Reached only after creation and the VERI*FACTU start both succeeded.
    QDialog::accept();
}

} // namespace molvar

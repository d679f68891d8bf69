/*
 * Lets the user file a catalogued report file under one category of the reports tree, with a
 * title. The constructor shows the file name, a title box limited to 30 characters and one radio
 * button per category, whose button ids are ReportCatalog's category values. confirm passes the
 * checked id and the title to ReportCatalog::assign and closes the dialog only when that call
 * returns.
 */
#include "tdlgdinf.h"

#include "databaseerror.h"
#include "promptservice.h"
#include "reportcatalog.h"
#include "reporterror.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace molvar {

Tdlgdinf::Tdlgdinf(Database &global, const QString &file, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_global(global)
    , m_file(file)
{
    setWindowTitle(caption());
    m_title = new QLineEdit(title, this);
    m_title->setMaxLength(30);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Archivo QR2"), new QLabel(file, this));
    form->addRow(QStringLiteral("Titulo"), m_title);

    auto *box = new QGroupBox(QStringLiteral(" Informes "), this);
    auto *choices = new QVBoxLayout(box);
    m_categories = new QButtonGroup(this);
    const QList<std::pair<QString, int>> categories = {
        {QStringLiteral("Ficheros Maestros"), ReportCatalog::Masters},
        {QStringLiteral("Facturas, albaranes, presupuestos, etc..."), ReportCatalog::Documents},
        {QStringLiteral("Otros tipos de documentos"), ReportCatalog::Others},
    };
    // Each radio's id in the group is the category value itself, so checkedId() can be cast
    // straight to ReportCatalog::Category in confirm.
    for (const auto &[text, id] : categories) {
        auto *radio = new QRadioButton(text, box);
        m_categories->addButton(radio, id);
        choices->addWidget(radio);
    }
    // Checking Masters up front leaves the exclusive group with a checked button, so checkedId and
    // checkedButton in confirm have a choice to read.
    m_categories->button(ReportCatalog::Masters)->setChecked(true);

    auto *accept = new QPushButton(QStringLiteral("Aceptar"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    layout->addLayout(buttons);
    connect(accept, &QPushButton::clicked, this, &Tdlgdinf::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdlgdinf::confirm()
{
    const auto tell = [](const QString &text) {
        PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
    };
    try {
        // A ReportError is shown as a warning and, when it is the missing-title message, moves the
        // focus to the title box. A DatabaseError is shown as an error and focuses the checked
        // category. In both cases the dialog stays open.
        ReportCatalog::assign(m_global, m_file, m_title->text(),
                              ReportCatalog::Category(m_categories->checkedId()));
        accept();
    } catch (const ReportError &e) {
        tell(e.message());
        if (e.message() == ReportCatalog::titleMissingMessage())
            m_title->setFocus();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        m_categories->checkedButton()->setFocus();
    }
}

} // namespace molvar

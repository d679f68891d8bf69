#include "prescriberinvoices.h"

#include "componentcatalog.h"
#include "datamodule.h"
#include "tablecomponent.h"

#include <QDir>

namespace molvar {

PrescriberInvoices::PrescriberInvoices(DataModule &module)
{
    // The invoice header's own declaration (its totals and look-ups),
    // ordered by prescriber instead of followed from a master.
    if (const ComponentDef *invoices = ComponentCatalog::instance().component(QStringLiteral("fra")))
        m_def = *invoices;
    m_def.name = QStringLiteral("prescripfra");
    m_def.owner = QStringLiteral("Tprescripdlg");
    m_def.table = QStringLiteral("cabfra");
    m_def.indexName.clear();
    m_def.orderFields = {QStringLiteral("nprescriptor"), QStringLiteral("SERIE"), QStringLiteral("Numfra")};
    m_def.master.clear();
    m_def.masterFields.clear();
    m_def.detailFields.clear();
    // Deletes never go through this view.
    m_def.logLabel.clear();
    m_def.logFields.clear();
    m_table = std::make_unique<TableComponent>(module.database(), m_def);
    m_table->setRange({m_prescriber}, {m_prescriber});
    m_table->open();
}

PrescriberInvoices::~PrescriberInvoices() = default;

void PrescriberInvoices::setPrescriber(double code)
{
    m_prescriber = code;
    m_table->setRange({code}, {code});
}

QString PrescriberInvoices::templateFile(DataModule &module, const QString &programFolder)
{
    TableComponent parameters(module.database(), QStringLiteral("parametros"));
    parameters.open();
    parameters.first();
    const QString name = parameters.isEmpty() ? QString() : parameters.asString(QStringLiteral("Plantilla1")).trimmed();
    if (name.isEmpty())
        return QString();
    return QDir(programFolder).filePath(QStringLiteral("REPORT/") + name);
}

QString PrescriberInvoices::noTemplateMessage()
{
    return QStringLiteral(" No hay ninguna plantilla definida ");
}

} // namespace molvar

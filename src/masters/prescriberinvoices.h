#pragma once

#include "componentdef.h"

#include <QString>

#include <memory>

namespace molvar {

class DataModule;
class TableComponent;

// The invoices of one prescriber, as the prescriber editor lists them: the
// invoices (`cabfra.DB`) whose `nprescriptor` is the prescriber's code, in
// series and number order, with their calculated totals (`total`). The
// view is its own, so the module's invoice components keep their place.
//
// It also knows the template the "Imprimir factura" button prints with:
// the company parameter `Plantilla1`, a file of the program's REPORT
// folder.
class PrescriberInvoices
{
public:
    explicit PrescriberInvoices(DataModule &module);
    ~PrescriberInvoices();
    PrescriberInvoices(const PrescriberInvoices &) = delete;
    PrescriberInvoices &operator=(const PrescriberInvoices &) = delete;

    TableComponent &table() const { return *m_table; }
    // Shows the invoices of prescriber `code`.
    void setPrescriber(double code);
    double prescriber() const { return m_prescriber; }

    // The template file of `Plantilla1` under `programFolder`/REPORT; empty
    // when the parameter is empty.
    static QString templateFile(DataModule &module, const QString &programFolder);
    // What the button says when there is no template.
    static QString noTemplateMessage();

private:
    ComponentDef m_def;
    std::unique_ptr<TableComponent> m_table;
    double m_prescriber = 0;
};

} // namespace molvar

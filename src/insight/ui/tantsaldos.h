#pragma once

#include "receivablesageing.h"

#include <QDialog>

#include <memory>

class QDateEdit;
class QPushButton;
class QTableWidget;

namespace molvar {

class CompanySession;
class ReadOnlySession;

// "Antigüedad de saldos": the pending collections of every clinic at the
// chosen date, in columns by days past due (ReceivablesAgeing), the last
// row the totals. "Extracto" opens the statement of the chosen clinic
// (Textracto), its dates proposed from the first of January to the date.
class Tantsaldos : public QDialog
{
    Q_OBJECT

public:
    explicit Tantsaldos(CompanySession &session, QWidget *parent = nullptr);
    ~Tantsaldos() override;

    QDateEdit *dateBox() const { return m_date; }
    QTableWidget *table() const { return m_table; }
    QPushButton *statementButton() const { return m_statement; }
    const ReceivablesAgeing::Table &ageing() const { return m_ageing; }

    // What "Calcular" does; false when refused (a message was shown).
    bool calculate();
    // What "Extracto" does on the current row: opens the statement
    // modally. False without a clinic row.
    bool openStatement();

    static QString caption() { return QStringLiteral("Antigüedad de saldos"); }

private:
    void showTable();

    CompanySession &m_session;
    std::unique_ptr<ReadOnlySession> m_reader;
    ReceivablesAgeing::Table m_ageing;
    QDateEdit *m_date = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_statement = nullptr;
};

} // namespace molvar

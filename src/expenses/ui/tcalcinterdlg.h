#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace molvar {

class CompanySession;
class Database;

// The loan simulator "Calcular interés": "Capital" (180000), "Interés"
// (2,76, a yearly rate in per cent) and "Años" (15); "Calcular" lists the
// repayment schedule month by month (LoanSchedule) and keeps it, replacing
// the previous one, in the user's work table `intereses`; "Borrar" empties
// the table, the boxes and the list; "Imprimir" waits for the report
// engine; "Salir" closes. Opening the window empties the table.
//
// "Calcular" does nothing without a capital, with a rate of 0 or without
// years; fewer than one month gives "No hay datos que representar" (and,
// with 0 months, "No hay datos que representar o no ha introducido todos
// los parametros"); a capital or a number of years that is not a whole
// number is refused with a message naming it.
class Tcalcinterdlg : public QDialog
{
    Q_OBJECT

public:
    // `workFolder` holds the user's work tables.
    Tcalcinterdlg(CompanySession &session, const QString &workFolder, QWidget *parent = nullptr);
    ~Tcalcinterdlg() override;

    QLineEdit *capitalEdit() const { return m_capital; }
    QLineEdit *rateEdit() const { return m_rate; }
    QLineEdit *yearsEdit() const { return m_years; }
    QPushButton *calculateButton() const { return m_calculate; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *printButton() const { return m_print; }
    QTableWidget *list() const { return m_list; }

    void calculate();
    void clearAll();
    // "Imprimir": the schedule kept in the work tables, previewed through
    // the report file simulador_hipoteca.qr2 of the REPORT folder.
    void printSchedule();

    // "#,###" and "#,###.##" with the Spanish separators: no decimals shown
    // that are zero, nothing at all for 0.
    static QString formatMonth(int month);
    static QString formatAmount(double amount);

private:
    // The work tables, opened on first use; nullptr (the error shown) when
    // they cannot be.
    Database *work();

    CompanySession &m_session;
    QString m_workFolder;
    std::unique_ptr<Database> m_work;
    QLineEdit *m_capital = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_years = nullptr;
    QPushButton *m_calculate = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_quit = nullptr;
    QTableWidget *m_list = nullptr;
};

} // namespace molvar

#pragma once

#include "twndbrowers.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace molvar {

class CodeBox;
class CompanySession;

// "Cobros pendientes": the pending collections in the order `clifec` (the
// lookup list window's toolbar, navigator and grid, without its search and
// orders), under the clinic filter and over the balance "Saldo":
//  - "Cliente" (initially "0") with "Consultar cliente" and F2 (the
//    clinics' list); leaving it empty shows "TODOS LOS CLIENTES" and lifts
//    the restriction; a clinic that exists restricts the list to it; one
//    that does not gives "Cliente no existe" and the focus stays;
//  - "Todos los clientes" lifts the restriction and empties the box;
//  - "Saldo": what the listed collections still owe, "#,0.00";
//  - "Nuevo" (`Fechafra` today; the box's clinic and name when it holds a
//    number), "Editar", "Suprimir" as the family, then the balance again;
//  - "Cobrar": the editor's collection page over the current pending
//    collection; "Histórico de cobros": the collections of the current
//    record's clinic, or else of the clinic last picked.
class Tbrwpen : public Twndbrowers
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwpen"); }
    static LookupWindowDef declaration(CompanySession &session);
    static QString allClients() { return QStringLiteral("TODOS LOS CLIENTES"); }

    Tbrwpen(CompanySession &session, QWidget *parent = nullptr);

    CodeBox *clientBox() const { return m_client; }
    QLineEdit *clientNameEdit() const { return m_clientName; }
    QPushButton *allClientsButton() const { return m_all; }
    QLineEdit *balanceEdit() const { return m_balance; }
    std::optional<double> restriction() const { return m_restriction; }

    void newRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void collect();
    void history();
    // Shows every clinic's pending collections.
    void showAllClients();
    // Recomputes "Saldo" over the listed records.
    void updateBalance();

protected:
    // Opens on the code box.
    void showEvent(QShowEvent *event) override;

private:
    bool leaveClient();
    void restrictTo(std::optional<double> clinic);

    CompanySession &m_session;
    CodeBox *m_client = nullptr;
    QLineEdit *m_clientName = nullptr;
    QPushButton *m_all = nullptr;
    QLineEdit *m_balance = nullptr;
    std::optional<double> m_restriction;
    std::optional<double> m_lastPicked;
    bool m_shown = false;
};

} // namespace molvar

#pragma once

#include "twndbrowers.h"

#include <QDate>

class QAction;
class QDateEdit;

namespace molvar {

class CompanySession;

// The cash book "Movimientos de caja": one day's movements (the lookup
// list window's toolbar, navigator and grid, without its search and
// orders) under the date picker "Fecha" (today at first; every change
// shows that day's movements). "Nuevo" numbers the movement after the
// day's last (the save numbers it again in its transaction) with the
// picker's date, `Tipocta` "O", `Fpago` 1, and opens Tdlgcaixa; "Editar",
// "Suprimir" as the family; "Cambiar estado contable" flips `Contabil` of
// the current movement and saves it at once (failures ignored).
class Tbrwcaixa : public Twndbrowers
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwcaixa"); }
    static LookupWindowDef declaration(CompanySession &session);

    Tbrwcaixa(CompanySession &session, QWidget *parent = nullptr);

    QDateEdit *dateEdit() const { return m_date; }
    QDate day() const;
    void setDay(const QDate &day);
    void toggleAccounted();

    void newRecord() override;

private:
    void showDay();

    QDateEdit *m_date = nullptr;
};

} // namespace molvar

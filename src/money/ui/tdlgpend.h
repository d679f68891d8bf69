#pragma once

#include "twnddatos.h"

#include <QList>

class QDateEdit;
class QLineEdit;
class QStackedWidget;

namespace molvar {

class CodeBox;
class CompanySession;
class LeaveFieldCheck;

// The pending-collection editor "Cobros pendientes" (document editor
// base), with two pages whose tabs are hidden.
//
// Pending page, over the `pen` cursor in insert or edit state: "Cliente"
// (F2 or "Consultar cliente": the clinics' list; leaving it with a clinic
// that does not exist gives the error box "Cliente no existe" and the
// focus stays; another clinic than on entering the box gives its name to
// `Nomcli`), the name, "Serie", "Factura", "Fecha factura", "Concepto",
// "Importe total" (leaving it while nothing is pending copies it to
// "Importe pendiente"), "Importe pendiente". Closes through the base.
//
// Collection page ("Cobrar"), over the cursor's current pending
// collection: its fields read-only, then "Comentario", "Fecha cobro"
// (today), "Cobrado" (what is pending) and "Forma de pago" (F2 or
// "Consultar forma de pago": the payment methods' picker; leaving it with
// a code that is no method gives "Forma de pago no existe", the focus
// stays) with the method's name. "Aceptar" records the collection
// (Collections::collect: the collection, its cash movement and the pending
// collection reduced or deleted, together); a refusal is shown and the
// editor stays open on "Fecha cobro". "Cancelar" asks "¿ Cancelar edición ?"
// when a value was changed.
class Tdlgpend : public TWndDatos
{
    Q_OBJECT

public:
    enum class Page { Pending, Collection };

    Tdlgpend(CompanySession &session, TableComponent &table, Page page, QWidget *parent = nullptr);
    ~Tdlgpend() override;

    Page page() const { return m_page; }
    QStackedWidget *pages() const { return m_pages; }

    // Pending page.
    CodeBox *clientBox() const { return m_client; }
    QLineEdit *clientNameEdit() const { return m_clientName; }
    QLineEdit *totalEdit() const { return m_total; }
    QLineEdit *pendingEdit() const { return m_pending; }

    // Collection page.
    QLineEdit *commentEdit() const { return m_comment; }
    QDateEdit *collectionDateEdit() const { return m_collectionDate; }
    QLineEdit *amountEdit() const { return m_amount; }
    CodeBox *methodBox() const { return m_method; }
    QLineEdit *methodNameEdit() const { return m_methodName; }
    // The key of the collection recorded; 0 before.
    double collectionKey() const { return m_collectionKey; }

    static QString unknownClientMessage() { return QStringLiteral("Cliente no existe"); }
    static QString unknownMethodMessage() { return QStringLiteral("Forma de pago no existe"); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void focusOnShow() override;
    void focusAfterRefusedClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPendingPage(CompanySession &session);
    QWidget *buildCollectionPage(CompanySession &session);
    bool checkClient();
    bool checkMethod();
    void leaveTotal();
    bool collectionModified() const;

    CompanySession &m_session;
    Page m_page;
    QStackedWidget *m_pages = nullptr;

    CodeBox *m_client = nullptr;
    QLineEdit *m_clientName = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_pending = nullptr;
    double m_clientOnEntry = 0;

    QLineEdit *m_comment = nullptr;
    QDateEdit *m_collectionDate = nullptr;
    QLineEdit *m_amount = nullptr;
    CodeBox *m_method = nullptr;
    QLineEdit *m_methodName = nullptr;
    QList<QString> m_shownCollection;
    double m_collectionKey = 0;
};

} // namespace molvar

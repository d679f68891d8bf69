#pragma once

#include "record.h"
#include "twnddonnee.h"

class QLineEdit;
class QPushButton;

namespace molvar {

class CodeBox;
class CompanySession;

// The line editor of direct invoices "Detalle facturas", over the current
// line of a view of `linfra` in insert or edit state, whose invoice is
// `header` (stored):
//
//  - " Material ": "Código" (`REF`, upper case). F2 anywhere in the window
//    or "Buscar concepto" picks an article from "Tbrwmateriales": the code,
//    its description and its `Pvp1`. Leaving the box with another text than
//    it had when entered, not empty, looks the article up: found, the
//    description and `Pvp1` are taken; not found, "Referencia no válida"
//    and the focus comes back. "Descripción" (`NOMBRE`): leaving it fills
//    an empty long description `DESCRIP`;
//  - " Unidades " "Cantidad", " Precio " "Pvp" and "%Dto", " Total "
//    "Importe linea" (read-only).
//
// "Aceptar" asks first when the line's rate counts in none of the
// invoice's sums (default "No"), then saves the line in one transaction
// (DirectInvoices::saveLine: stock, composite list, the invoice's sums); a
// failure shows "error al grabar linea" and the editor stays open on
// "Código". "Cancelar" drops the line without asking.
class Tdlgfras1 : public Twnddonnee
{
    Q_OBJECT

public:
    Tdlgfras1(CompanySession &session, TableComponent &lines, const Record &header, QWidget *parent = nullptr);
    ~Tdlgfras1() override;

    static QString articleListKind() { return QStringLiteral("Tbrwmateriales"); }

    CodeBox *referenceBox() const { return m_reference; }
    QLineEdit *referenceEdit() const;
    QPushButton *searchButton() const { return m_search; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *discountEdit() const { return m_discount; }
    QLineEdit *amountEdit() const { return m_amount; }

    // Leaving "Código": false (message shown) for an unknown article.
    bool checkReference();
    void pickArticle();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    // The article's description and price into the line; false when there
    // is no such article.
    bool takeArticle(const QString &code);
    void showAmount();
    void error(const QString &text);

    Record m_header;
    QString m_entered; // the code's text when the box was entered

    CodeBox *m_reference = nullptr;
    QPushButton *m_search = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_amount = nullptr;
};

} // namespace molvar

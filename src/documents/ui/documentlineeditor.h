#pragma once

#include "linepricing.h"
#include "record.h"
#include "twnddatos.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace molvar {

class CodeBox;
class CompanySession;
struct DocumentKind;

// The line editor of delivery notes and work orders, over the current line
// of a lines cursor (in insert or edit state) whose document header is
// `header`:
//
//  - " Material ": "Referencia" (upper case; the article picker
//    "Tbrwmateriales" on F2 and the button `bref`). Leaving it looks the
//    article up ("Referencia no existe" keeps the focus there); when the
//    article is another than the one the line had, it fills "Concepto",
//    the price of the clinic's price list, the cost and the VAT rate of
//    its class. "Concepto" (upper case) is enabled once the reference is
//    confirmed, for articles whose description may be edited;
//  - " Unidades ": "Cantidad", which warns "Stock insuficiente" on leaving
//    when the article's stock does not cover it (saving goes on);
//  - " Precio ": "P.v.p.", "Dto" "%", "Pr.Neto" (read-only);
//  - " Total ": "Importe" (read-only).
//
// "Aceptar" asks first when the line's rate is none of the header's own
// rates (default "No"), then stores the line through DocumentLines::save
// (stock, bases and batch records in one transaction); a failure shows
// "error al grabar linea" and the editor stays open on the reference.
// "Cancelar" drops the line's changes (a new line is discarded) without
// asking.
class DocumentLineEditor : public TWndDatos
{
    Q_OBJECT

public:
    // `priceList` is the clinic's `Tarifa` the header editor holds.
    // `pickOnOpen`: the article picker opens by itself when the editor is
    // shown.
    DocumentLineEditor(CompanySession &session, const DocumentKind &kind, TableComponent &lines,
                       const Record &header, const QString &priceList, bool pickOnOpen, QWidget *parent = nullptr);
    ~DocumentLineEditor() override;

    static QString articleListKind() { return QStringLiteral("Tbrwmateriales"); }

    CodeBox *referenceBox() const { return m_reference; }
    QLineEdit *referenceEdit() const;
    QLineEdit *conceptEdit() const { return m_concept; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *discountEdit() const { return m_discount; }
    QLineEdit *netPriceEdit() const { return m_netPrice; }
    QLineEdit *amountEdit() const { return m_amount; }

    // Leaving "Referencia": the article looked up, the line filled when it
    // changed. False (message shown) for an unknown reference.
    bool checkReference();
    // Leaving "Cantidad": the stock warning; never keeps the focus.
    void checkQuantity();

    void done(int result) override;

protected:
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    void showAmounts();
    void message(const QString &caption, const QString &text, bool error);

    CompanySession &m_session;
    const DocumentKind &m_kind;
    Record m_header;
    Record m_parameters;
    QString m_priceList;
    bool m_pickOnOpen = false;
    bool m_pickedOnce = false;
    // The line as it was when the editor opened.
    QString m_previousRef;
    double m_previousQuantity = 0;
    // The article of the last confirmed reference.
    QString m_confirmedRef;
    std::optional<LinePricing::Article> m_article;

    CodeBox *m_reference = nullptr;
    QLineEdit *m_concept = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_netPrice = nullptr;
    QLineEdit *m_amount = nullptr;
};

} // namespace molvar

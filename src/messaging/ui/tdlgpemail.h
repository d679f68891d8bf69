#pragma once

#include "catalogeditor.h"

class QRadioButton;
class QTabWidget;

namespace molvar {

class RichTextEditor;

// The e-mail template editor "Plantillas email": "Código", "Descripción",
// " Tipo de plantilla " ("Presupuesto", "Factura", "Albarán"), the text in
// a word processor (RichTextEditor, stored in `Notas` as HTML) and the
// reference lists of EmailTemplateFields beside it. The code rules of
// CatalogEditor ("Codigo no válido").
//
//  - The reference pages cannot be switched by hand: " Factura " shows for
//    an invoice template, " Albarán " for a delivery-note template, as the
//    type is shown or chosen; " Campos fijos " is always there.
//  - Leaving "Descripción" while the text is empty copies the description
//    into the text.
class Tdlgpemail : public CatalogEditor
{
    Q_OBJECT

public:
    explicit Tdlgpemail(TableComponent &table, QWidget *parent = nullptr);

    RichTextEditor *textEditor() const { return m_editor; }
    QTabWidget *referencePages() const { return m_pages; }
    // The radio button of a type (1 to 3).
    QRadioButton *typeButton(int type) const;

    // Shows the reference page of the record's type.
    void showPageOfType();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    RichTextEditor *m_editor = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<QRadioButton *> m_types;
};

} // namespace molvar

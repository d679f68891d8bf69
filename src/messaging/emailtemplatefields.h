#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace molvar {

// The e-mail templates (`pemail`): their kinds and the reference lists the
// editor shows beside the text. The codes in brackets are for the user to
// write into a template; nothing here fills them in.
class EmailTemplateFields
{
public:
    // `Tipo` of a template.
    enum Type { Quote = 1, Invoice = 2, DeliveryNote = 3 };

    // " Tipo de plantilla ": the text of each kind, in order 1, 2, 3.
    static QStringList typeTexts();

    // A page of reference lists: its tab text and its lists, each with a
    // title (empty for a page of one list) and its entries.
    struct List
    {
        QString title;
        QStringList entries;
    };
    struct Page
    {
        QString title;
        QList<List> lists;
    };
    // " Factura ", " Albarán ", " Campos fijos ", in that order.
    static const QList<Page> &pages();
    // The page shown for a template of type `type`: " Factura " for an
    // invoice, " Albarán " for a delivery note; -1 (the page left as it
    // is) for any other type.
    static int pageForType(int type);
};

} // namespace molvar

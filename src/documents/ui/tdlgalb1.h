#pragma once

#include "documentlineeditor.h"

namespace molvar {

// The line editor of a delivery note ("Albaranes de Venta"): the article
// picker opens by itself when it is shown.
class Tdlgalb1 : public DocumentLineEditor
{
    Q_OBJECT

public:
    Tdlgalb1(CompanySession &session, TableComponent &lines, const Record &header, const QString &priceList,
             QWidget *parent = nullptr);
};

} // namespace molvar

#pragma once

#include "documentlineeditor.h"

namespace molvar {

// The line editor of a work order ("Partes de trabajo"): the article is
// picked with F2 or the button only.
class Tdlgpar1 : public DocumentLineEditor
{
    Q_OBJECT

public:
    Tdlgpar1(CompanySession &session, TableComponent &lines, const Record &header, const QString &priceList,
             QWidget *parent = nullptr);
};

} // namespace molvar

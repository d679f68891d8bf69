#pragma once

#include "tdlgalb2.h"

namespace molvar {

// The feature and batch editor of a direct-invoice line ("Facturas -
// Caracteristicas - Lotes  - Materiales protesis"), over the current record
// of a view of `caracprote` in insert or edit state: the delivery note's
// editor (the same boxes, look-up, picker and close step; BatchRecords
// checks the invoice by the records' table), with F2 in the code box
// opening the materials list too.
class Tdlgfra2 : public Tdlgalb2
{
    Q_OBJECT

public:
    Tdlgfra2(CompanySession &session, TableComponent &records, QWidget *parent = nullptr);
    ~Tdlgfra2() override;
};

} // namespace molvar

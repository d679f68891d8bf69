#pragma once

#include <QStringList>

namespace molvar {

// The columns of the protocol lines grid and where the cursor may go
// among them, without any widget:
//  - a line whose material code is 0 cannot be left for another column:
//    entering any column but the code sends the cursor back to the code;
//  - the description is copied from the material, never typed: entering it
//    from the code goes on to the distributor, from anywhere else back to
//    the code;
//  - leaving the batch column (`Lote`) saves a line being edited or
//    inserted.
class ProtocolLineColumns
{
public:
    enum Column { Code = 0, Description, Distributor, Brand, Model, Batch, Supplier, Count };

    // "Codigo", "Descripcion", "Distribuidor", "Marca", "Modelo", "Lote",
    // "Proveedor", in column order.
    static const QStringList &fields();

    // The column the cursor ends in when it goes from `from` to `to` on a
    // line whose material code is `lineCode`.
    static int enter(int from, int to, double lineCode);
    // Whether leaving column `from` for `to` saves the line.
    static bool savesOnLeaving(int from, int to);
};

} // namespace molvar

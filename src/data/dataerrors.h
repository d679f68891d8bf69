#pragma once

namespace molvar {

class TableComponent;

// The data-error reactions of the components that have them:
//  - proveedores: a duplicate code is "Proveedor existente"; a locked
//    record on edit or delete is "Registro bloqueado por otro usuario.";
//  - seriesfras: "Serie existente"; the same lock message;
//  - alb: a duplicate note number takes the next free number of the series
//    and posts again, silently;
//  - empresas: "Empresa existente".
// Messages reach the window as DatabaseError::reaction() with the caption of
// the box that shows them; the record stays in edit state so that the user
// can correct it.
class DataErrors
{
public:
    static void install(TableComponent &component);
};

} // namespace molvar

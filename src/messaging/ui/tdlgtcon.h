#pragma once

#include "catalogeditor.h"

namespace molvar {

// The contact type editor "Tipos de contacto": "Código" and "Nombre"
// (upper case), with the code rules of CatalogEditor ("Codigo no válido").
class Tdlgtcon : public CatalogEditor
{
    Q_OBJECT

public:
    explicit Tdlgtcon(TableComponent &table, QWidget *parent = nullptr);
};

} // namespace molvar

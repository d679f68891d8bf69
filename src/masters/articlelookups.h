#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace molvar {

class Database;
class TableComponent;

// The look-ups of the article editor and the articles' lookup window:
// suppliers, article types and materials, each found by its key. Read on
// the company's reader connection.
class ArticleLookups
{
public:
    struct Found
    {
        QVariant code;  // as stored: a QString for suppliers, a double otherwise
        QString name;   // the supplier's "Nombre", the type's "Descripcion"
    };

    // The supplier of that code (proveedores.DB), found without regard to
    // case ("p01" finds "P01"); `code` of the result is as stored. None for
    // an empty code.
    static std::optional<Found> supplier(Database &db, const QString &code);
    // The article type of that code (tipoarti.db); none for code 0.
    static std::optional<Found> articleType(Database &db, double code);

    // The material of that code (lotes.db) copied into the current row of
    // an article's materials (component "lotesa"), which is put in edit
    // state when it is in browse state: Codigo, Descripcion, Proveedor,
    // Distribuidor, Marca, Modelo and Lote. False, nothing changed, when
    // there is no such material.
    static bool copyMaterial(Database &db, double materialCode, TableComponent &materials);
};

} // namespace molvar

// The record layout of every table: company tables, global tables and the
// private work tables of the user's folder. Field names, their order and the
// text widths are those of the stored files; the key, the natural order of
// the tables without key and the named secondary indexes follow each table.
// Amounts of money are floats declared with money(): grids show them
// "#,0.00"; codes, quantities and rates (VAT, discount) stay plain floats.

#include "schemacatalog.h"

#include <QString>
#include <QStringList>

namespace molvar {

namespace {

// Without a width, text fields get 20. When writing, RowWriter passes any non-null value of a Text
// field with a width above 0 to Record::cutToWidth with that width. So text("Cp", 5) is cut to 5
// and text("Nombre") to 20.
FieldDef text(const QString &name, int width = 20) { return {name, FieldType::Text, width}; }
// Width 0, here and in every helper below, keeps values out of that cut, which applies only to
// FieldType::Text anyway.
FieldDef flt(const QString &name) { return {name, FieldType::Float, 0}; }
// Same type and width as flt(); only the fourth member, set to true, tells a money column apart
// from a plain float.
FieldDef money(const QString &name) { return {name, FieldType::Float, 0, true}; }
// SmallInt, Integer and Float differ only in their FieldType; the column type each becomes is the
// dialect's choice.
FieldDef smallint(const QString &name) { return {name, FieldType::SmallInt, 0}; }
FieldDef integer(const QString &name) { return {name, FieldType::Integer, 0}; }
// SchemaBuilder adds an index named with "__auto_" and the lower-cased field name for each AutoInc
// field, unless an index already covers that field alone. This makes the next number (largest + 1)
// a single index step.
FieldDef autoinc(const QString &name) { return {name, FieldType::AutoInc, 0}; }
FieldDef boolean(const QString &name) { return {name, FieldType::Boolean, 0}; }
FieldDef date(const QString &name) { return {name, FieldType::Date, 0}; }
FieldDef time(const QString &name) { return {name, FieldType::Time, 0}; }
FieldDef datetime(const QString &name) { return {name, FieldType::DateTime, 0}; }
// Memo and FmtMemo are not FieldType::Text, so long notes are never cut to a width when written.
FieldDef memo(const QString &name) { return {name, FieldType::Memo, 0}; }
FieldDef fmtmemo(const QString &name) { return {name, FieldType::FmtMemo, 0}; }
FieldDef picture(const QString &name) { return {name, FieldType::Picture, 0}; }
// Bytes and Picture also carry width 0; what their values become on each engine is left to the
// dialect.
FieldDef bytes(const QString &name) { return {name, FieldType::Bytes, 0}; }

// Field lists are written as "A;B;C".
QStringList names(const QString &list) { return list.split(QLatin1Char(';')); }

// The name goes into the physical index name, and the fields come from the ";" list in that column
// order. For example, index("prov", "PROVEEDOR;FACTURA") gives PROVEEDOR then FACTURA, and
// SchemaBuilder adds the row identity after them.
IndexDef index(const QString &name, const QString &fields) { return {name, names(fields)}; }

} // namespace

// The order of this list is the order in which tables(kind) returns tables and
// SchemaBuilder::create creates them. The catalog's name lookup stores positions in this list.
QList<TableDef> SchemaCatalog::declareTables()
{
    // Short local names for the three kinds, so each add() call below reads as a file name and a
    // kind.
    constexpr DatabaseKind company = DatabaseKind::Company;
    constexpr DatabaseKind global = DatabaseKind::Global;
    constexpr DatabaseKind work = DatabaseKind::Work;

    QList<TableDef> tables;
    // The capacity matches the 59 tables added below; adding more only makes the list grow.
    tables.reserve(59);
    // Appends an empty TableDef with its file name and kind and returns a reference to fill in.
    // Each block below uses that reference only before the next add(), because an append beyond
    // capacity may move the list's elements.
    const auto add = [&tables](const QString &fileName, DatabaseKind database) -> TableDef & {
        TableDef &t = tables.emplace_back();
        t.fileName = fileName;
        t.database = database;
        return t;
    };

    {   // Clients-patients: the patients for whom the works are made.
        // The key Codigo alone gives the unique index named after the table's SQL name plus
        // "__pk". Nombre and Nif each get a non-unique index that ends with the row identity.
        TableDef &t = add(QStringLiteral("clientes.DB"), company);
        // The field order here is the column order of CREATE TABLE (after the row identity
        // column), of the INSERT and COPY column lists, and of the values RowWriter expects.
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 40),
            text(QStringLiteral("Razonsoc"), 40),
            text(QStringLiteral("Nif"), 12),
            text(QStringLiteral("Direccion"), 40),
            text(QStringLiteral("Poblacion"), 30),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Provincia"), 20),
            text(QStringLiteral("Pais"), 20),
            picture(QStringLiteral("Logopais")),
            text(QStringLiteral("Tel1"), 12),
            text(QStringLiteral("Tel2"), 12),
            text(QStringLiteral("Tel3"), 12),
            text(QStringLiteral("Tel4"), 12),
            text(QStringLiteral("Fax"), 12),
            flt(QStringLiteral("Descuento")),
            flt(QStringLiteral("Dia_pago")),
            text(QStringLiteral("Contacto"), 40),
            fmtmemo(QStringLiteral("Observaciones")),
            text(QStringLiteral("Entidad"), 4),
            text(QStringLiteral("Oficina"), 4),
            text(QStringLiteral("Dc"), 2),
            text(QStringLiteral("Ccc"), 10),
            text(QStringLiteral("Nombanco"), 30),
            text(QStringLiteral("Ofibanco"), 30),
            text(QStringLiteral("Dirbanco"), 30),
            text(QStringLiteral("Pobbanco"), 30),
            text(QStringLiteral("Provbanco"), 20),
            text(QStringLiteral("Contable"), 12),
            boolean(QStringLiteral("Activo")),
            date(QStringLiteral("Fecha_ultima_compra")),
            text(QStringLiteral("Ult_doc"), 10),
            money(QStringLiteral("Pesetas_compradas")),
            money(QStringLiteral("Riesgomaxp")),
            money(QStringLiteral("Riesgoalcp")),
            text(QStringLiteral("Swift"), 20),
            text(QStringLiteral("Account"), 20),
            money(QStringLiteral("Mes_01")),
            money(QStringLiteral("Mes_02")),
            money(QStringLiteral("Mes_03")),
            money(QStringLiteral("Mes_04")),
            money(QStringLiteral("Mes_05")),
            money(QStringLiteral("Mes_06")),
            money(QStringLiteral("Mes_07")),
            money(QStringLiteral("Mes_08")),
            money(QStringLiteral("Mes_09")),
            money(QStringLiteral("Mes_10")),
            money(QStringLiteral("Mes_11")),
            money(QStringLiteral("Mes_12")),
            money(QStringLiteral("Saldo")),
            flt(QStringLiteral("Dia")),
            flt(QStringLiteral("Colegiado")),
            flt(QStringLiteral("Forma_pago")),
            text(QStringLiteral("Foto1"), 50),
            text(QStringLiteral("Foto2"), 50),
            date(QStringLiteral("Falta")),
            flt(QStringLiteral("Dentista")),
            flt(QStringLiteral("Clinica")),
            date(QStringLiteral("Fecnac")),
            text(QStringLiteral("Email"), 50),
            text(QStringLiteral("Url"), 30),
        };
        // primaryKey is always a list; names() splits on ";", so a single field gives a
        // one-element list.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // Index names are joined to the table's SQL name with "__", so "NOM" here and "NOM" in
        // other tables never clash. An "_es" suffix is added when a field orders by name.
        t.indexes = {
            index(QStringLiteral("NOM"), QStringLiteral("Nombre")),
            index(QStringLiteral("nifcli"), QStringLiteral("Nif")),
        };
    }

    {   // Dentists and clinics: the customers of delivery notes and invoices.
        // Here the key Codigo sits near the end of the field list. The key index names the field,
        // so the key need not come first, but values passed to RowWriter must still follow this
        // order.
        TableDef &t = add(QStringLiteral("dentistas.DB"), company);
        t.fields = {
            text(QStringLiteral("Nombre"), 40),
            text(QStringLiteral("Razonsoc"), 40),
            text(QStringLiteral("Nif"), 12),
            text(QStringLiteral("Direccion"), 40),
            text(QStringLiteral("Poblacion"), 30),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Provincia"), 20),
            text(QStringLiteral("Pais"), 20),
            picture(QStringLiteral("Logopais")),
            text(QStringLiteral("Tel1"), 12),
            text(QStringLiteral("Tel2"), 12),
            text(QStringLiteral("Tel3"), 12),
            text(QStringLiteral("Tel4"), 12),
            text(QStringLiteral("Fax"), 12),
            flt(QStringLiteral("Descuento")),
            flt(QStringLiteral("Dia_pago")),
            text(QStringLiteral("Forma_pago"), 3),
            text(QStringLiteral("Contacto"), 40),
            fmtmemo(QStringLiteral("Observaciones")),
            text(QStringLiteral("Entidad"), 4),
            text(QStringLiteral("Oficina"), 4),
            text(QStringLiteral("Dc"), 2),
            text(QStringLiteral("Ccc"), 10),
            text(QStringLiteral("Nombanco"), 30),
            text(QStringLiteral("Ofibanco"), 30),
            text(QStringLiteral("Dirbanco"), 30),
            text(QStringLiteral("Pobbanco"), 30),
            text(QStringLiteral("Provbanco"), 20),
            text(QStringLiteral("Contable"), 12),
            boolean(QStringLiteral("Activo")),
            date(QStringLiteral("Fecha_ultima_compra")),
            text(QStringLiteral("Ult_doc"), 10),
            money(QStringLiteral("Pesetas_compradas")),
            money(QStringLiteral("Riesgomaxp")),
            money(QStringLiteral("Riesgoalcp")),
            text(QStringLiteral("Swift"), 20),
            text(QStringLiteral("Account"), 20),
            money(QStringLiteral("Mes_01")),
            money(QStringLiteral("Mes_02")),
            money(QStringLiteral("Mes_03")),
            money(QStringLiteral("Mes_04")),
            money(QStringLiteral("Mes_05")),
            money(QStringLiteral("Mes_06")),
            money(QStringLiteral("Mes_07")),
            money(QStringLiteral("Mes_08")),
            money(QStringLiteral("Mes_09")),
            money(QStringLiteral("Mes_10")),
            money(QStringLiteral("Mes_11")),
            money(QStringLiteral("Mes_12")),
            money(QStringLiteral("Saldo")),
            flt(QStringLiteral("Dia")),
            flt(QStringLiteral("Colegiado")),
            text(QStringLiteral("Iva"), 1),
            text(QStringLiteral("Tarifa"), 1),
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Email"), 50),
            text(QStringLiteral("Url"), 50),
        };
        // The unique key index makes a second row with the same Codigo fail. When the dialect maps
        // that failure to KeyViolation, RowWriter reports it with its fixed message.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // The same two kinds of index as in clientes, under this table's own names.
        t.indexes = {
            index(QStringLiteral("NOM"), QStringLiteral("Nombre")),
            index(QStringLiteral("nifden"), QStringLiteral("Nif")),
        };
    }

    {   // Prescribers, printed on the declarations of conformity.
        // Only the key is indexed; no secondary index is declared for this table.
        TableDef &t = add(QStringLiteral("prescrip.db"), company);
        // Email and Url come before Contable here, unlike in the clientes and dentistas lists, so
        // code shared between these tables must address fields by name, not by position.
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 40),
            text(QStringLiteral("Razonsoc"), 40),
            text(QStringLiteral("Nif"), 12),
            text(QStringLiteral("Direccion"), 40),
            text(QStringLiteral("Poblacion"), 30),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Provincia"), 20),
            text(QStringLiteral("Pais"), 20),
            picture(QStringLiteral("Logopais")),
            text(QStringLiteral("Tel1"), 12),
            text(QStringLiteral("Tel2"), 12),
            text(QStringLiteral("Tel3"), 12),
            text(QStringLiteral("Tel4"), 12),
            text(QStringLiteral("Fax"), 12),
            flt(QStringLiteral("Descuento")),
            flt(QStringLiteral("Dia_pago")),
            text(QStringLiteral("Forma_pago"), 3),
            text(QStringLiteral("Contacto"), 40),
            fmtmemo(QStringLiteral("Observaciones")),
            text(QStringLiteral("Entidad"), 4),
            text(QStringLiteral("Oficina"), 4),
            text(QStringLiteral("Dc"), 2),
            text(QStringLiteral("Ccc"), 10),
            text(QStringLiteral("Nombanco"), 30),
            text(QStringLiteral("Ofibanco"), 30),
            text(QStringLiteral("Dirbanco"), 30),
            text(QStringLiteral("Pobbanco"), 30),
            text(QStringLiteral("Provbanco"), 20),
            text(QStringLiteral("Email"), 50),
            text(QStringLiteral("Url"), 50),
            text(QStringLiteral("Contable"), 12),
            boolean(QStringLiteral("Activo")),
            date(QStringLiteral("Fecha_ultima_compra")),
            text(QStringLiteral("Ult_doc"), 10),
            money(QStringLiteral("Pesetas_compradas")),
            money(QStringLiteral("Riesgomaxp")),
            money(QStringLiteral("Riesgoalcp")),
            text(QStringLiteral("Swift"), 20),
            text(QStringLiteral("Account"), 20),
            money(QStringLiteral("Mes_01")),
            money(QStringLiteral("Mes_02")),
            money(QStringLiteral("Mes_03")),
            money(QStringLiteral("Mes_04")),
            money(QStringLiteral("Mes_05")),
            money(QStringLiteral("Mes_06")),
            money(QStringLiteral("Mes_07")),
            money(QStringLiteral("Mes_08")),
            money(QStringLiteral("Mes_09")),
            money(QStringLiteral("Mes_10")),
            money(QStringLiteral("Mes_11")),
            money(QStringLiteral("Mes_12")),
            money(QStringLiteral("Saldo")),
            flt(QStringLiteral("Dia")),
            flt(QStringLiteral("Colegiado")),
            text(QStringLiteral("Iva"), 1),
            text(QStringLiteral("Tarifa"), 1),
        };
        // A unique index on Codigo, as in the other person tables.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Dentists working at a clinic.
        // There is no key, so rows are told apart only by the row identity.
        TableDef &t = add(QStringLiteral("ldentis.db"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 50),
            flt(QStringLiteral("Clinica")),
        };
        // No other index covers Clinica, so SchemaBuilder adds one named with "__orden" on Clinica
        // plus the row identity. The dentists of one clinic are then read in identity order
        // straight from the index.
        t.defaultOrder = names(QStringLiteral("Clinica"));
    }

    {   // Suppliers.
        // Codigo is text of width 12 here, not a float as in the customer tables. A longer code is
        // cut before writing, and uniqueness is checked on the cut value.
        TableDef &t = add(QStringLiteral("proveedores.DB"), company);
        t.fields = {
            text(QStringLiteral("Codigo"), 12),
            text(QStringLiteral("Nombre"), 50),
            text(QStringLiteral("Razonsoc"), 50),
            text(QStringLiteral("Nif"), 12),
            text(QStringLiteral("Direccion"), 50),
            text(QStringLiteral("Poblacion"), 30),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Provincia"), 20),
            text(QStringLiteral("Pais"), 20),
            picture(QStringLiteral("Logopais")),
            text(QStringLiteral("Tel1"), 12),
            text(QStringLiteral("Tel2"), 12),
            text(QStringLiteral("Tel3"), 12),
            text(QStringLiteral("Tel4"), 12),
            text(QStringLiteral("Fax"), 12),
            flt(QStringLiteral("Descuento")),
            flt(QStringLiteral("Dia_pago")),
            text(QStringLiteral("Forma_pago"), 3),
            text(QStringLiteral("Contacto"), 40),
            fmtmemo(QStringLiteral("Observaciones")),
            text(QStringLiteral("Entidad"), 4),
            text(QStringLiteral("Oficina"), 4),
            text(QStringLiteral("Dc"), 2),
            text(QStringLiteral("Ccc"), 10),
            text(QStringLiteral("Nombanco"), 30),
            text(QStringLiteral("Ofibanco"), 30),
            text(QStringLiteral("Dirbanco"), 30),
            text(QStringLiteral("Pobbanco"), 30),
            text(QStringLiteral("Provbanco"), 20),
            text(QStringLiteral("Contable"), 12),
            boolean(QStringLiteral("Activo")),
            date(QStringLiteral("Fecha_ultima_compra")),
            text(QStringLiteral("Ult_doc"), 10),
            money(QStringLiteral("Pesetas_compradas")),
            money(QStringLiteral("Riesgomaxp")),
            money(QStringLiteral("Riesgoalcp")),
            text(QStringLiteral("Swift"), 20),
            text(QStringLiteral("Account"), 20),
            money(QStringLiteral("Mes_01")),
            money(QStringLiteral("Mes_02")),
            money(QStringLiteral("Mes_03")),
            money(QStringLiteral("Mes_04")),
            money(QStringLiteral("Mes_05")),
            money(QStringLiteral("Mes_06")),
            money(QStringLiteral("Mes_07")),
            money(QStringLiteral("Mes_08")),
            money(QStringLiteral("Mes_09")),
            money(QStringLiteral("Mes_10")),
            money(QStringLiteral("Mes_11")),
            money(QStringLiteral("Mes_12")),
            money(QStringLiteral("Saldo")),
            flt(QStringLiteral("Dia")),
            text(QStringLiteral("Contable1"), 12),
            text(QStringLiteral("Email"), 50),
            text(QStringLiteral("Url"), 50),
        };
        // A unique index over the text Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // Name and Nif lookups each get a non-unique index, as in the customer tables.
        t.indexes = {
            index(QStringLiteral("NOM"), QStringLiteral("Nombre")),
            index(QStringLiteral("nifpro"), QStringLiteral("Nif")),
        };
    }

    {   // Articles: the works and materials that are sold.
        // Codigo is text of width 6 and is the key; Foto is a bytes field with no width.
        TableDef &t = add(QStringLiteral("articulos.DB"), company);
        t.fields = {
            text(QStringLiteral("Codigo"), 6),
            flt(QStringLiteral("Stock")),
            flt(QStringLiteral("Entradas")),
            flt(QStringLiteral("Salidas")),
            money(QStringLiteral("Pcoste")),
            money(QStringLiteral("Pvp1")),
            money(QStringLiteral("Pvp2")),
            money(QStringLiteral("Pvp3")),
            money(QStringLiteral("Pvp4")),
            text(QStringLiteral("Proveedor"), 12),
            flt(QStringLiteral("Tipoarticulo")),
            bytes(QStringLiteral("Foto")),
            text(QStringLiteral("Descripcion"), 70),
            text(QStringLiteral("Iva"), 1),
            text(QStringLiteral("Editar"), 1),
            text(QStringLiteral("Cstock"), 1),
            text(QStringLiteral("Compuesto"), 1),
        };
        // The key is unique over Codigo after the width cut, so two codes that share their first 6
        // characters collide.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // des on Descripcion and fami on Tipoarticulo are non-unique, each followed by the row
        // identity.
        t.indexes = {
            index(QStringLiteral("des"), QStringLiteral("Descripcion")),
            index(QStringLiteral("fami"), QStringLiteral("Tipoarticulo")),
        };
    }

    {   // Supplier prices of an article, one row per supplier.
        // There is no key, so an article may have many rows here.
        TableDef &t = add(QStringLiteral("articulop.DB"), company);
        t.fields = {
            text(QStringLiteral("Codigo"), 18),
            text(QStringLiteral("Codigop"), 20),
            text(QStringLiteral("Proveedor"), 12),
            money(QStringLiteral("Compra")),
            smallint(QStringLiteral("Dto")),
            money(QStringLiteral("Coste")),
        };
        // Codigo is not covered by any other index, so it gets an "__orden" index that keeps an
        // article's supplier rows together in identity order.
        t.defaultOrder = names(QStringLiteral("Codigo"));
    }

    {   // Article types.
        // A lookup keyed by a float Codigo.
        TableDef &t = add(QStringLiteral("tipoarti.db"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 30),
            flt(QStringLiteral("Color")),
        };
        // The unique index makes codes distinct.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Materials with their batch data.
        // Several field names are written in lower case. The key and index field lists are matched
        // to the declared spelling by SchemaBuilder before use, so their spelling in the DDL
        // follows the field list.
        TableDef &t = add(QStringLiteral("lotes.db"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 70),
            text(QStringLiteral("Distribuidor"), 50),
            text(QStringLiteral("Marca"), 20),
            text(QStringLiteral("Modelo"), 20),
            text(QStringLiteral("Lote"), 20),
            flt(QStringLiteral("Proveedor")),
            text(QStringLiteral("Ean"), 13),
            text(QStringLiteral("Cbarras"), 1),
            flt(QStringLiteral("stock")),
            flt(QStringLiteral("entradas")),
            flt(QStringLiteral("salidas")),
            money(QStringLiteral("pcoste")),
            text(QStringLiteral("cstock"), 1),
            flt(QStringLiteral("tipo")),
        };
        // The key is a float Codigo, so it holds numbers, not text codes.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Materials attached to an article (composite list).
        // There is no key; Codigoa is a text of width 18.
        TableDef &t = add(QStringLiteral("lotesa.DB"), company);
        t.fields = {
            text(QStringLiteral("Codigoa"), 18),
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 70),
            text(QStringLiteral("Distribuidor"), 50),
            text(QStringLiteral("Marca"), 20),
            text(QStringLiteral("Modelo"), 20),
            text(QStringLiteral("Lote"), 20),
            flt(QStringLiteral("Proveedor")),
        };
        // The "__orden" index on Codigoa keeps the materials of one article together.
        t.defaultOrder = names(QStringLiteral("Codigoa"));
    }

    {   // Material families.
        // A lookup keyed by a float Codigo, laid out like tipoarti.
        TableDef &t = add(QStringLiteral("tipolotes.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 30),
            flt(QStringLiteral("Color")),
        };
        // A unique index over Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Protocols: named lists of materials.
        // Both field names are lower case, and the key spells "codigo" the same way.
        TableDef &t = add(QStringLiteral("protocolos.db"), company);
        t.fields = {
            flt(QStringLiteral("codigo")),
            text(QStringLiteral("nombre"), 30),
        };
        // A unique index on codigo.
        t.primaryKey = names(QStringLiteral("codigo"));
    }

    {   // Materials of a protocol.
        // There is no key, so the same material may appear twice in one protocol.
        TableDef &t = add(QStringLiteral("protocolosl.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigop")),
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 70),
            text(QStringLiteral("Distribuidor"), 50),
            text(QStringLiteral("Marca"), 20),
            text(QStringLiteral("Modelo"), 20),
            text(QStringLiteral("Lote"), 20),
            flt(QStringLiteral("Proveedor")),
        };
        // The "__orden" index on Codigop reads a protocol's materials together.
        t.defaultOrder = names(QStringLiteral("Codigop"));
    }

    {   // Payment methods.
        // Keyed by Codigo, with a secondary index on Nombre.
        TableDef &t = add(QStringLiteral("FPAGO.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 50),
            text(QStringLiteral("Tipo"), 1),
            money(QStringLiteral("Importefijo")),
            money(QStringLiteral("Importefijoe")),
            flt(QStringLiteral("Dias")),
            flt(QStringLiteral("Porcenapla1")),
            flt(QStringLiteral("Porcenapla2")),
            flt(QStringLiteral("Porcenapla3")),
            flt(QStringLiteral("Porcenapla4")),
            flt(QStringLiteral("Porcenapla5")),
            flt(QStringLiteral("Diasapla1")),
            flt(QStringLiteral("Diasapla2")),
            flt(QStringLiteral("Diasapla3")),
            flt(QStringLiteral("Diasapla4")),
            flt(QStringLiteral("Diasapla5")),
            flt(QStringLiteral("Plazos")),
            text(QStringLiteral("Contable"), 12),
            text(QStringLiteral("Caja"), 1),
        };
        // A unique index on the float Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // One non-unique index on Nombre plus the row identity.
        t.indexes = {
            index(QStringLiteral("nom"), QStringLiteral("Nombre")),
        };
    }

    {   // Banks.
        // The key CODIGO is a text of width 4, so only its first 4 characters take part in
        // uniqueness.
        TableDef &t = add(QStringLiteral("bancos.DB"), company);
        t.fields = {
            text(QStringLiteral("CODIGO"), 4),
            text(QStringLiteral("NOMBRE"), 35),
        };
        // A unique index on CODIGO.
        t.primaryKey = names(QStringLiteral("CODIGO"));
    }

    {   // Invoice series.
        // The key Codigo is text of width 1, so the table holds at most one row per one-character
        // code.
        TableDef &t = add(QStringLiteral("seriesfras.db"), company);
        t.fields = {
            flt(QStringLiteral("Numero")),
            text(QStringLiteral("Plantilla"), 50),
            flt(QStringLiteral("Dentista")),
            text(QStringLiteral("Codigo"), 1),
            text(QStringLiteral("aiva"), 1),
            text(QStringLiteral("Descripcion"), 30),
        };
        // A unique index on the one-character Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // Dentista gets a non-unique index, since several series may name the same value.
        t.indexes = {
            index(QStringLiteral("dentis"), QStringLiteral("Dentista")),
        };
    }

    {   // Company parameters: a single record.
        // There is no key, order or index; nothing in the schema limits the table to the one
        // record its code reads.
        TableDef &t = add(QStringLiteral("PARAMETROS.DB"), company);
        t.fields = {
            text(QStringLiteral("NOMBRE"), 35),
            text(QStringLiteral("RAZONSOCIAL"), 35),
            text(QStringLiteral("DIRECCION"), 35),
            text(QStringLiteral("DIRECCION1"), 35),
            text(QStringLiteral("POBLACION"), 35),
            text(QStringLiteral("POBLACION1"), 35),
            text(QStringLiteral("CP"), 5),
            text(QStringLiteral("CP1"), 5),
            text(QStringLiteral("PROVINCIA"), 20),
            text(QStringLiteral("TELEFONO"), 13),
            text(QStringLiteral("TELEFONO1"), 13),
            text(QStringLiteral("FAX"), 13),
            text(QStringLiteral("CIF"), 10),
            smallint(QStringLiteral("IVA")),
            flt(QStringLiteral("VAL_EURO")),
            flt(QStringLiteral("NFRA")),
            text(QStringLiteral("PATHPLUS"), 10),
            text(QStringLiteral("DRIVE"), 1),
            text(QStringLiteral("EMPRESA"), 2),
            text(QStringLiteral("Licencia"), 20),
            text(QStringLiteral("Plantilla1"), 50),
            text(QStringLiteral("Plantilla2"), 50),
            text(QStringLiteral("Plantilla3"), 50),
            text(QStringLiteral("Plantilla4"), 50),
            text(QStringLiteral("Email"), 50),
            text(QStringLiteral("Plantilla5"), 50),
            flt(QStringLiteral("Ivan")),
            flt(QStringLiteral("Ivas")),
            flt(QStringLiteral("Ivar")),
            flt(QStringLiteral("Re1")),
            flt(QStringLiteral("Re2")),
            flt(QStringLiteral("Re3")),
            text(QStringLiteral("Tecnico"), 30),
            text(QStringLiteral("Tecnico1"), 30),
            bytes(QStringLiteral("LOGO")),
            text(QStringLiteral("Plantilla6"), 50),
            flt(QStringLiteral("Seriea")),
            flt(QStringLiteral("Serieb")),
            text(QStringLiteral("Plantilla7"), 50),
            flt(QStringLiteral("Irpf")),
            text(QStringLiteral("Aivasa"), 1),
            text(QStringLiteral("Aivasb"), 1),
            text(QStringLiteral("prefijo"), 4),
            text(QStringLiteral("Plantilla8"), 50),
            memo(QStringLiteral("infgen")),
            memo(QStringLiteral("advpre")),
            memo(QStringLiteral("insemp")),
            memo(QStringLiteral("insmed")),
            memo(QStringLiteral("posven")),
            text(QStringLiteral("regmer"), 75),
            text(QStringLiteral("web"), 50),
            text(QStringLiteral("upd"), 1),
        };
    }

    {   // Colours (shades).
        // A lookup keyed by a float Codigo.
        TableDef &t = add(QStringLiteral("colores.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 20),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Technicians.
        // Like colores plus ncolegiado, which has no index.
        TableDef &t = add(QStringLiteral("tecnicos.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 50),
            flt(QStringLiteral("ncolegiado")),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Kinds of prosthesis work.
        // A lookup keyed by a float Codigo.
        TableDef &t = add(QStringLiteral("tipotra.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 50),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Kinds of fitting test.
        // A lookup keyed by a float Codigo, with a description of width 30.
        TableDef &t = add(QStringLiteral("tpruebas.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Descripcion"), 30),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Expense and income concepts.
        // Keyed by Codigo, with a secondary index on the description Des.
        TableDef &t = add(QStringLiteral("conceptosgi.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Des"), 35),
            text(QStringLiteral("Gi"), 1),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // nom covers Des, followed by the row identity.
        t.indexes = {
            index(QStringLiteral("nom"), QStringLiteral("Des")),
        };
    }

    {   // Accounts of the cash book.
        // The key CODIGO is text of width 12, so account codes compare as text, not as numbers.
        TableDef &t = add(QStringLiteral("CUENTAS.DB"), company);
        t.fields = {
            text(QStringLiteral("CODIGO"), 12),
            text(QStringLiteral("NOMBRE"), 30),
            text(QStringLiteral("Modif"), 1),
        };
        // A unique index on the text CODIGO.
        t.primaryKey = names(QStringLiteral("CODIGO"));
        // INOMBRE is a non-unique index on NOMBRE.
        t.indexes = {
            index(QStringLiteral("INOMBRE"), QStringLiteral("NOMBRE")),
        };
    }

    {   // Contacts.
        // Notas is a memo, so it has no width and is never cut.
        TableDef &t = add(QStringLiteral("contactos.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 35),
            text(QStringLiteral("Razonsocial"), 35),
            text(QStringLiteral("Domicilio"), 35),
            text(QStringLiteral("Poblacion"), 35),
            text(QStringLiteral("Cpostal"), 5),
            text(QStringLiteral("Provincia"), 20),
            text(QStringLiteral("Pais"), 20),
            text(QStringLiteral("Telefono"), 15),
            text(QStringLiteral("Telefono1"), 15),
            text(QStringLiteral("Telefono2"), 15),
            text(QStringLiteral("Telefono3"), 15),
            text(QStringLiteral("Fax"), 13),
            text(QStringLiteral("Cif"), 12),
            text(QStringLiteral("Email"), 50),
            text(QStringLiteral("Url"), 50),
            memo(QStringLiteral("Notas")),
            flt(QStringLiteral("Tipoc")),
            text(QStringLiteral("Pcontacto"), 35),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Contact types.
        // A lookup keyed by a float Codigo.
        TableDef &t = add(QStringLiteral("tipoconta.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 35),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Document templates.
        // Keyed by Codigo, with indexes that put Tipo first.
        TableDef &t = add(QStringLiteral("plantillas.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 50),
            text(QStringLiteral("Tipo"), 1),
            text(QStringLiteral("Fichero"), 75),
        };
        // A unique index covers only orders that begin with its whole key, so the key on Codigo
        // alone cannot serve an order by Tipo then Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
        // Each declared index becomes its own non-unique index ending with the row identity, so
        // itipoc serves the order Tipo, Codigo, identity.
        t.indexes = {
            index(QStringLiteral("itipoc"), QStringLiteral("Tipo;Codigo")),
            index(QStringLiteral("itipon"), QStringLiteral("Tipo;Nombre")),
            index(QStringLiteral("NOM"), QStringLiteral("Nombre")),
            index(QStringLiteral("itipo"), QStringLiteral("Tipo;Nombre")),
        };
    }

    {   // E-mail text templates.
        // Keyed by Codigo; Notas is a formatted memo with no width.
        TableDef &t = add(QStringLiteral("pemail.DB"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 50),
            fmtmemo(QStringLiteral("Notas")),
            flt(QStringLiteral("Tipo")),
        };
        // A unique index on Codigo.
        t.primaryKey = names(QStringLiteral("Codigo"));
    }

    {   // Deletion log.
        // There is no key, order or index, so each added row only has the row identity to
        // maintain.
        TableDef &t = add(QStringLiteral("log.DB"), company);
        t.fields = {
            flt(QStringLiteral("Registro")),
            text(QStringLiteral("Tabla"), 30),
            date(QStringLiteral("Fecha")),
            time(QStringLiteral("Hora")),
            integer(QStringLiteral("Usuario")),
            text(QStringLiteral("Comentario"), 30),
            text(QStringLiteral("Comentario1"), 100),
        };
    }

    {   // Sent SMS messages.
        // There is no key; the AutoInc field Auto gets the "__auto_auto" index.
        TableDef &t = add(QStringLiteral("sms.db"), company);
        t.fields = {
            date(QStringLiteral("Fecha")),
            text(QStringLiteral("De"), 15),
            text(QStringLiteral("A"), 15),
            memo(QStringLiteral("Texto")),
            autoinc(QStringLiteral("Auto")),
            time(QStringLiteral("Hentrega")),
            date(QStringLiteral("Fentrega")),
            text(QStringLiteral("Entregado"), 1),
        };
    }

    {   // Per-customer amounts with name, tax number and address.
        // There is no key, order or index: codes may repeat.
        TableDef &t = add(QStringLiteral("347.db"), company);
        t.fields = {
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 30),
            money(QStringLiteral("Importe")),
            money(QStringLiteral("Importee")),
            text(QStringLiteral("Nif"), 12),
            text(QStringLiteral("Direccion"), 30),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Poblacion"), 20),
        };
    }

    {   // Companies.
        // A global table, so SchemaBuilder::create builds it only when asked for
        // DatabaseKind::Global, never together with the company tables.
        TableDef &t = add(QStringLiteral("empresas.db"), global);
        t.fields = {
            text(QStringLiteral("CODIGO"), 4),
            text(QStringLiteral("NOMBRE"), 30),
            smallint(QStringLiteral("YEAR")),
        };
        // A unique index on the text CODIGO of width 4.
        t.primaryKey = names(QStringLiteral("CODIGO"));
    }

    {   // Towns.
        // A global table; the AutoInc field Numero gets the "__auto_numero" index, and nothing
        // else is indexed.
        TableDef &t = add(QStringLiteral("Poblaciones.DB"), global);
        t.fields = {
            autoinc(QStringLiteral("Numero")),
            text(QStringLiteral("Municipio"), 43),
            text(QStringLiteral("Provincia"), 11),
            flt(QStringLiteral("Poblacion")),
            text(QStringLiteral("C_A"), 17),
        };
    }

    {   // Provinces.
        // A global table keyed by its text CODIGO of width 4.
        TableDef &t = add(QStringLiteral("provincias.DB"), global);
        t.fields = {
            text(QStringLiteral("CODIGO"), 4),
            text(QStringLiteral("NOMBRE"), 30),
            text(QStringLiteral("ZONA"), 3),
        };
        // A unique index on CODIGO.
        t.primaryKey = names(QStringLiteral("CODIGO"));
    }

    {   // Categories of the reports tree.
        // There is no key; the AutoInc field CODIGO gets the "__auto_codigo" index, and PADRE has
        // no index here.
        TableDef &t = add(QStringLiteral("infor1.DB"), global);
        t.fields = {
            smallint(QStringLiteral("PADRE")),
            autoinc(QStringLiteral("CODIGO")),
            text(QStringLiteral("TITULO"), 30),
            text(QStringLiteral("PROCEDIMIENTO"), 20),
        };
    }

    {   // Report nodes of the reports tree, under their category PADRE.
        // Three non-unique indexes are built: "__plan" on Plantilla, "__orden" on PADRE (which
        // plan does not cover), and "__auto_codigo" for the AutoInc field.
        TableDef &t = add(QStringLiteral("inform1.DB"), global);
        t.fields = {
            smallint(QStringLiteral("PADRE")),
            autoinc(QStringLiteral("CODIGO")),
            text(QStringLiteral("TITULO"), 30),
            text(QStringLiteral("PROCEDIMIENTO"), 20),
            text(QStringLiteral("Plantilla"), 50),
            text(QStringLiteral("Plantilla1"), 50),
        };
        // Reads the nodes of one category together, in identity order.
        t.defaultOrder = names(QStringLiteral("PADRE"));
        t.indexes = {
            index(QStringLiteral("plan"), QStringLiteral("Plantilla")),
        };
    }

    {   // Report file catalogue: file name and title of each template.
        // The key Informe is text of width 100, so two names differing only after 100 characters
        // collide.
        TableDef &t = add(QStringLiteral("listados.DB"), global);
        t.fields = {
            text(QStringLiteral("Informe"), 100),
            text(QStringLiteral("Titulo"), 50),
        };
        // A unique index on Informe.
        t.primaryKey = names(QStringLiteral("Informe"));
        // title is a non-unique index on Titulo.
        t.indexes = {
            index(QStringLiteral("title"), QStringLiteral("Titulo")),
        };
    }

    {   // Repayment schedule of the loan simulator: a work table, so that
        // each user's schedule is their own.
        TableDef &t = add(QStringLiteral("intereses.db"), work);
        // Field names with spaces, such as "Capital amortizable", reach SQL only through
        // Dialect::quote, in CREATE TABLE, INSERT and COPY alike. The AutoInc field Auto gets the
        // "__auto_auto" index.
        t.fields = {
            autoinc(QStringLiteral("Auto")),
            flt(QStringLiteral("Plazos")),
            flt(QStringLiteral("Intereses")),
            money(QStringLiteral("Capital amortizable")),
            money(QStringLiteral("Cuota mensual")),
            money(QStringLiteral("Capital pendiente")),
        };
    }

    {   // Recipients of a mailing.
        // A work table, created only for DatabaseKind::Work; its AutoInc field Auto gets the
        // "__auto_auto" index.
        TableDef &t = add(QStringLiteral("tmpenvio.DB"), work);
        t.fields = {
            autoinc(QStringLiteral("Auto")),
            flt(QStringLiteral("Codigo")),
            text(QStringLiteral("Nombre"), 25),
            text(QStringLiteral("Ncompleto"), 45),
            text(QStringLiteral("Tlf"), 13),
            text(QStringLiteral("Mail"), 50),
        };
    }

    {   // A basket of article lines.
        // A work table with no key; Auto is its only indexed field.
        TableDef &t = add(QStringLiteral("tmpcesta.DB"), work);
        t.fields = {
            autoinc(QStringLiteral("Auto")),
            text(QStringLiteral("Ref"), 15),
            text(QStringLiteral("Concepto"), 60),
            flt(QStringLiteral("Cantidad")),
        };
    }

    {   // Delivery notes to clinics (headers).
        // The key is Serie then Albaran. The unique "__pk" index over both also serves any order
        // that begins with Serie, Albaran.
        TableDef &t = add(QStringLiteral("CABALB.DB"), company);
        // The o11 to o48 fields are not in numeric order (o48 follows o28), so they must be read
        // by name, never by counting positions.
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Albaran")),
            date(QStringLiteral("Fecha")),
            flt(QStringLiteral("Cliente")),
            text(QStringLiteral("Nombre"), 35),
            text(QStringLiteral("Observ"), 40),
            money(QStringLiteral("Base0")),
            money(QStringLiteral("Base1")),
            money(QStringLiteral("Base2")),
            money(QStringLiteral("Base3")),
            flt(QStringLiteral("Iva1")),
            flt(QStringLiteral("Iva2")),
            flt(QStringLiteral("Iva3")),
            flt(QStringLiteral("Re1")),
            flt(QStringLiteral("Re2")),
            flt(QStringLiteral("Re3")),
            flt(QStringLiteral("Factura")),
            date(QStringLiteral("Fechafac")),
            text(QStringLiteral("Marca"), 1),
            text(QStringLiteral("Modif"), 1),
            flt(QStringLiteral("Vendedor")),
            text(QStringLiteral("Paciente"), 12),
            text(QStringLiteral("Nompaciente"), 40),
            text(QStringLiteral("Compensacion"), 1),
            text(QStringLiteral("Sustitucion"), 1),
            text(QStringLiteral("Tecnico"), 30),
            text(QStringLiteral("Tipoprot"), 30),
            text(QStringLiteral("Serief"), 1),
            memo(QStringLiteral("Notas")),
            flt(QStringLiteral("Declara")),
            date(QStringLiteral("Fechafab")),
            flt(QStringLiteral("Prescriptor")),
            text(QStringLiteral("Nombrepres"), 50),
            flt(QStringLiteral("Ordent")),
            flt(QStringLiteral("ntecnico")),
            flt(QStringLiteral("ntipoprot")),
            text(QStringLiteral("o11"), 1),
            text(QStringLiteral("o12"), 1),
            text(QStringLiteral("o13"), 1),
            text(QStringLiteral("o14"), 1),
            text(QStringLiteral("o15"), 1),
            text(QStringLiteral("o16"), 1),
            text(QStringLiteral("o17"), 1),
            text(QStringLiteral("o18"), 1),
            text(QStringLiteral("o21"), 1),
            text(QStringLiteral("o22"), 1),
            text(QStringLiteral("o23"), 1),
            text(QStringLiteral("o24"), 1),
            text(QStringLiteral("o25"), 1),
            text(QStringLiteral("o26"), 1),
            text(QStringLiteral("o27"), 1),
            text(QStringLiteral("o28"), 1),
            text(QStringLiteral("o48"), 1),
            text(QStringLiteral("o47"), 1),
            text(QStringLiteral("o46"), 1),
            text(QStringLiteral("o45"), 1),
            text(QStringLiteral("o44"), 1),
            text(QStringLiteral("o43"), 1),
            text(QStringLiteral("o42"), 1),
            text(QStringLiteral("o41"), 1),
            text(QStringLiteral("o38"), 1),
            text(QStringLiteral("o37"), 1),
            text(QStringLiteral("o36"), 1),
            text(QStringLiteral("o35"), 1),
            text(QStringLiteral("o34"), 1),
            text(QStringLiteral("o33"), 1),
            text(QStringLiteral("o32"), 1),
            text(QStringLiteral("o31"), 1),
            flt(QStringLiteral("color")),
            text(QStringLiteral("ncolor"), 20),
            text(QStringLiteral("dia"), 10),
            date(QStringLiteral("Fechai")),
            date(QStringLiteral("Fpp")),
            time(QStringLiteral("Hpp")),
            date(QStringLiteral("Fc")),
            date(QStringLiteral("Fechae")),
            time(QStringLiteral("Horae")),
            text(QStringLiteral("ctrabajo"), 10),
            memo(QStringLiteral("mlotes")),
            flt(QStringLiteral("protocolo")),
        };
        // Albaran is a float here, so the key pairs a one-character text with a number.
        t.primaryKey = names(QStringLiteral("Serie;Albaran"));
        // ifactura has four columns plus the row identity; ipaciente is on Paciente alone.
        t.indexes = {
            index(QStringLiteral("ifactura"), QStringLiteral("Serief;Factura;Cliente;Marca")),
            index(QStringLiteral("ipaciente"), QStringLiteral("Paciente")),
        };
    }

    {   // Lines of a delivery note.
        // There is no key; lines are told apart by the row identity.
        TableDef &t = add(QStringLiteral("linalb.DB"), company);
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Albaran")),
            flt(QStringLiteral("numlin")),
            text(QStringLiteral("Ref"), 15),
            text(QStringLiteral("Concepto"), 60),
            flt(QStringLiteral("Cantidad")),
            money(QStringLiteral("Precio")),
            flt(QStringLiteral("Dto")),
            money(QStringLiteral("Pcoste")),
            flt(QStringLiteral("Iva")),
            text(QStringLiteral("Nserie"), 1),
            text(QStringLiteral("Modif"), 1),
            text(QStringLiteral("Subtotal"), 1),
            money(QStringLiteral("ImpS")),
        };
        // No index covers this order, so an "__orden" index is built on Serie, Albaran, numlin and
        // then the row identity.
        t.defaultOrder = names(QStringLiteral("Serie;Albaran;numlin"));
    }

    {   // Features and batches of a delivery-note line; Numfra is the note number, nlinea the line.
        // There is no key or order; the AutoInc field Autoinc gets the "__auto_autoinc" index, and
        // nothing else is indexed.
        TableDef &t = add(QStringLiteral("caracprote1.DB"), company);
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Numfra")),
            flt(QStringLiteral("nlinea")),
            autoinc(QStringLiteral("Autoinc")),
            flt(QStringLiteral("codigo")),
            text(QStringLiteral("Descripcion"), 70),
            text(QStringLiteral("Distribuidor"), 30),
            text(QStringLiteral("Marca"), 20),
            text(QStringLiteral("Modelo"), 20),
            text(QStringLiteral("Lote"), 20),
            text(QStringLiteral("Serief"), 1),
            flt(QStringLiteral("Numfraf")),
        };
    }

    {   // Declaration-of-conformity data of a delivery-note line.
        // There is no key; the AutoInc field Lin gets the "__auto_lin" index, its only index here.
        TableDef &t = add(QStringLiteral("conforalb.DB"), company);
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Albaran")),
            flt(QStringLiteral("Numlin")),
            text(QStringLiteral("Compensacion"), 1),
            text(QStringLiteral("Sustitucion"), 1),
            text(QStringLiteral("Tecnico"), 30),
            text(QStringLiteral("Tipoprot"), 30),
            flt(QStringLiteral("Declara")),
            date(QStringLiteral("Fechafab")),
            flt(QStringLiteral("Cliente")),
            memo(QStringLiteral("Notas")),
            flt(QStringLiteral("Prescriptor")),
            text(QStringLiteral("Nombrepres"), 50),
            autoinc(QStringLiteral("Lin")),
        };
    }

    {   // Work orders (headers), numbered like delivery notes.
        // The key is Serie then Albaran, laid out like CABALB but with its own widths.
        TableDef &t = add(QStringLiteral("cabpar.db"), company);
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Albaran")),
            date(QStringLiteral("Fecha")),
            flt(QStringLiteral("Cliente")),
            text(QStringLiteral("Nombre"), 50),
            text(QStringLiteral("Observ"), 40),
            money(QStringLiteral("Base0")),
            money(QStringLiteral("Base1")),
            money(QStringLiteral("Base2")),
            money(QStringLiteral("Base3")),
            flt(QStringLiteral("Iva1")),
            flt(QStringLiteral("Iva2")),
            flt(QStringLiteral("Iva3")),
            flt(QStringLiteral("Re1")),
            flt(QStringLiteral("Re2")),
            flt(QStringLiteral("Re3")),
            text(QStringLiteral("Serief"), 1),
            flt(QStringLiteral("Factura")),
            date(QStringLiteral("Fechafac")),
            text(QStringLiteral("Marca"), 1),
            text(QStringLiteral("Modif"), 1),
            flt(QStringLiteral("Vendedor")),
            text(QStringLiteral("Paciente"), 12),
            text(QStringLiteral("Nompaciente"), 50),
            text(QStringLiteral("Compensacion"), 1),
            text(QStringLiteral("Sustitucion"), 1),
            text(QStringLiteral("Tecnico"), 50),
            text(QStringLiteral("Tipoprot"), 50),
            date(QStringLiteral("Fechap")),
            date(QStringLiteral("Fentrega")),
            time(QStringLiteral("Horae")),
            flt(QStringLiteral("Color")),
            flt(QStringLiteral("ntecnico")),
            date(QStringLiteral("Fp1")),
            time(QStringLiteral("Hp1")),
            date(QStringLiteral("Fp2")),
            time(QStringLiteral("Hp2")),
            date(QStringLiteral("Fp3")),
            time(QStringLiteral("Hp3")),
            date(QStringLiteral("Fp4")),
            time(QStringLiteral("Hp4")),
            flt(QStringLiteral("Dentis")),
            flt(QStringLiteral("ntipoprot")),
            text(QStringLiteral("Ndentis"), 50),
            text(QStringLiteral("Ncolor"), 20),
            text(QStringLiteral("dia"), 10),
            flt(QStringLiteral("Tp1")),
            text(QStringLiteral("Np1"), 30),
            flt(QStringLiteral("Tp2")),
            text(QStringLiteral("Np2"), 30),
            flt(QStringLiteral("Tp3")),
            text(QStringLiteral("Np3"), 30),
            flt(QStringLiteral("Tp4")),
            text(QStringLiteral("Np4"), 30),
            text(QStringLiteral("ctrabajo"), 10),
            flt(QStringLiteral("protocolo")),
        };
        // A unique index over Serie then Albaran.
        t.primaryKey = names(QStringLiteral("Serie;Albaran"));
    }

    {   // Lines of a work order.
        // There is no key, order or index, so lines are found only by scanning the table.
        TableDef &t = add(QStringLiteral("linpar.db"), company);
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Albaran")),
            flt(QStringLiteral("Numlin")),
            text(QStringLiteral("Ref"), 15),
            text(QStringLiteral("Concepto"), 60),
            flt(QStringLiteral("Cantidad")),
            money(QStringLiteral("Precio")),
            flt(QStringLiteral("Dto")),
            money(QStringLiteral("Pcoste")),
            flt(QStringLiteral("Iva")),
            text(QStringLiteral("Nserie"), 1),
            text(QStringLiteral("Modif"), 1),
            text(QStringLiteral("Subtotal"), 1),
            money(QStringLiteral("ImpS")),
            flt(QStringLiteral("Alb")),
            date(QStringLiteral("Fecha_alb")),
        };
    }

    {   // Quotes (headers).
        // The key is SERIE then Numfra, both near the top of the list.
        TableDef &t = add(QStringLiteral("cabpres.DB"), company);
        t.fields = {
            text(QStringLiteral("SERIE"), 1),
            flt(QStringLiteral("Numfra")),
            date(QStringLiteral("FECHA")),
            flt(QStringLiteral("Dentista")),
            text(QStringLiteral("Nomdentista"), 35),
            money(QStringLiteral("IMPORTE")),
            flt(QStringLiteral("DTO")),
            flt(QStringLiteral("IVA")),
            memo(QStringLiteral("NOTAS")),
            text(QStringLiteral("COBRADO"), 1),
            text(QStringLiteral("Codpaciente"), 12),
            text(QStringLiteral("Paciente"), 30),
            date(QStringLiteral("Fechanac")),
            text(QStringLiteral("Compensacion"), 1),
            text(QStringLiteral("Sustitucion"), 1),
            date(QStringLiteral("Fechafabri")),
            text(QStringLiteral("Razonsoc"), 40),
            flt(QStringLiteral("Colegiado")),
            text(QStringLiteral("Direcc"), 40),
            text(QStringLiteral("Cif"), 12),
            text(QStringLiteral("Tipoprotesis"), 30),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Tecnico"), 30),
            flt(QStringLiteral("Declaracion")),
            flt(QStringLiteral("Fpago1")),
            money(QStringLiteral("Icobro1")),
            flt(QStringLiteral("Fpago2")),
            money(QStringLiteral("Icobro2")),
            flt(QStringLiteral("Fpago3")),
            text(QStringLiteral("Vtos"), 50),
            text(QStringLiteral("Marca"), 1),
            text(QStringLiteral("Foto1"), 50),
            text(QStringLiteral("Foto2"), 50),
            text(QStringLiteral("Foto3"), 50),
            text(QStringLiteral("Foto4"), 50),
            text(QStringLiteral("Tipofra"), 1),
            flt(QStringLiteral("Irpf")),
        };
        // A unique index over SERIE then Numfra.
        t.primaryKey = names(QStringLiteral("SERIE;Numfra"));
    }

    {   // Lines of a quote.
        // Yields an "__orden" index on SERIE, Numfra and an "__auto_linea" index on LINEA, each
        // followed by the row identity.
        TableDef &t = add(QStringLiteral("linpres.DB"), company);
        t.fields = {
            text(QStringLiteral("SERIE"), 1),
            flt(QStringLiteral("Numfra")),
            autoinc(QStringLiteral("LINEA")),
            text(QStringLiteral("REF"), 10),
            text(QStringLiteral("NOMBRE"), 50),
            memo(QStringLiteral("DESCRIP")),
            text(QStringLiteral("UNDS"), 2),
            flt(QStringLiteral("CANTIDAD")),
            money(QStringLiteral("PRECIO")),
            flt(QStringLiteral("DTO")),
            flt(QStringLiteral("Iva")),
        };
        // Reads a quote's lines together, in identity order.
        t.defaultOrder = names(QStringLiteral("SERIE;Numfra"));
    }

    {   // Invoices issued to clinics (headers).
        // The key is SERIE then Numfra, both declared far down the field list.
        TableDef &t = add(QStringLiteral("cabfra.DB"), company);
        t.fields = {
            date(QStringLiteral("FECHA")),
            text(QStringLiteral("Nomdentista"), 35),
            money(QStringLiteral("IMPORTE")),
            flt(QStringLiteral("DTO")),
            flt(QStringLiteral("IVA")),
            text(QStringLiteral("COBRADO"), 1),
            text(QStringLiteral("Paciente"), 30),
            date(QStringLiteral("Fechanac")),
            text(QStringLiteral("Compensacion"), 1),
            text(QStringLiteral("Sustitucion"), 1),
            date(QStringLiteral("Fechafabri")),
            text(QStringLiteral("Codpaciente"), 12),
            text(QStringLiteral("Razonsoc"), 40),
            flt(QStringLiteral("Colegiado")),
            text(QStringLiteral("Direcc"), 40),
            text(QStringLiteral("Cif"), 12),
            text(QStringLiteral("Cp"), 5),
            text(QStringLiteral("Tipoprotesis"), 30),
            text(QStringLiteral("Tecnico"), 30),
            flt(QStringLiteral("Declaracion")),
            flt(QStringLiteral("Fpago1")),
            money(QStringLiteral("Icobro1")),
            flt(QStringLiteral("Fpago2")),
            money(QStringLiteral("Icobro2")),
            flt(QStringLiteral("Fpago3")),
            text(QStringLiteral("Vtos"), 50),
            text(QStringLiteral("Marca"), 1),
            memo(QStringLiteral("NOTAS")),
            text(QStringLiteral("Foto1"), 50),
            text(QStringLiteral("Foto2"), 50),
            text(QStringLiteral("Foto3"), 50),
            text(QStringLiteral("Foto4"), 50),
            flt(QStringLiteral("Dentista")),
            text(QStringLiteral("Tipofra"), 1),
            flt(QStringLiteral("Numfra")),
            text(QStringLiteral("SERIE"), 1),
            flt(QStringLiteral("Irpf")),
            money(QStringLiteral("base0")),
            money(QStringLiteral("base1")),
            money(QStringLiteral("base2")),
            money(QStringLiteral("base3")),
            flt(QStringLiteral("iva1")),
            flt(QStringLiteral("iva2")),
            flt(QStringLiteral("iva3")),
            flt(QStringLiteral("re1")),
            flt(QStringLiteral("re2")),
            flt(QStringLiteral("re3")),
            flt(QStringLiteral("ntecnico")),
            flt(QStringLiteral("ntipoprot")),
            flt(QStringLiteral("color")),
            text(QStringLiteral("ncolor"), 20),
            flt(QStringLiteral("nprescriptor")),
            text(QStringLiteral("o11"), 1),
            text(QStringLiteral("o12"), 1),
            text(QStringLiteral("o13"), 1),
            text(QStringLiteral("o14"), 1),
            text(QStringLiteral("o15"), 1),
            text(QStringLiteral("o16"), 1),
            text(QStringLiteral("o17"), 1),
            text(QStringLiteral("o18"), 1),
            text(QStringLiteral("o21"), 1),
            text(QStringLiteral("o22"), 1),
            text(QStringLiteral("o23"), 1),
            text(QStringLiteral("o24"), 1),
            text(QStringLiteral("o25"), 1),
            text(QStringLiteral("o26"), 1),
            text(QStringLiteral("o27"), 1),
            text(QStringLiteral("o28"), 1),
            text(QStringLiteral("o48"), 1),
            text(QStringLiteral("o47"), 1),
            text(QStringLiteral("o46"), 1),
            text(QStringLiteral("o45"), 1),
            text(QStringLiteral("o44"), 1),
            text(QStringLiteral("o42"), 1),
            text(QStringLiteral("o41"), 1),
            text(QStringLiteral("o38"), 1),
            text(QStringLiteral("o37"), 1),
            text(QStringLiteral("o36"), 1),
            text(QStringLiteral("o35"), 1),
            text(QStringLiteral("o34"), 1),
            text(QStringLiteral("o33"), 1),
            text(QStringLiteral("o32"), 1),
            text(QStringLiteral("o31"), 1),
            text(QStringLiteral("dia"), 10),
            text(QStringLiteral("ctrabajo"), 10),
            memo(QStringLiteral("mlotes")),
            text(QStringLiteral("o43"), 1),
            text(QStringLiteral("observ"), 50),
            date(QStringLiteral("fpp")),
            time(QStringLiteral("hpp")),
            date(QStringLiteral("fechae")),
            time(QStringLiteral("horae")),
            flt(QStringLiteral("protocolo")),
        };
        // A unique index over SERIE then Numfra.
        t.primaryKey = names(QStringLiteral("SERIE;Numfra"));
        // denti on Dentista and cliente on Codpaciente are non-unique.
        t.indexes = {
            index(QStringLiteral("denti"), QStringLiteral("Dentista")),
            index(QStringLiteral("cliente"), QStringLiteral("Codpaciente")),
        };
    }

    {   // Lines of an invoice.
        // Numfra is declared before SERIE, but the index columns follow defaultOrder, not the
        // field list.
        TableDef &t = add(QStringLiteral("linfra.DB"), company);
        t.fields = {
            flt(QStringLiteral("Numfra")),
            autoinc(QStringLiteral("LINEA")),
            text(QStringLiteral("REF"), 10),
            text(QStringLiteral("NOMBRE"), 50),
            memo(QStringLiteral("DESCRIP")),
            text(QStringLiteral("UNDS"), 2),
            flt(QStringLiteral("CANTIDAD")),
            money(QStringLiteral("PRECIO")),
            flt(QStringLiteral("DTO")),
            flt(QStringLiteral("Iva")),
            text(QStringLiteral("SERIE"), 1),
            flt(QStringLiteral("numlin")),
        };
        // The "__orden" index is on SERIE, Numfra; a separate "__auto_linea" index serves the
        // AutoInc LINEA.
        t.defaultOrder = names(QStringLiteral("SERIE;Numfra"));
    }

    {   // Features and batches of an invoice line.
        // There is no key; Descripcion here is width 30, so longer texts are cut on writing.
        TableDef &t = add(QStringLiteral("caracprote.db"), company);
        t.fields = {
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Numfra")),
            autoinc(QStringLiteral("Autoinc")),
            text(QStringLiteral("Descripcion"), 30),
            text(QStringLiteral("Distribuidor"), 30),
            text(QStringLiteral("Marca"), 20),
            text(QStringLiteral("Modelo"), 20),
            text(QStringLiteral("Lote"), 20),
            flt(QStringLiteral("nlinea")),
            flt(QStringLiteral("codigo")),
        };
        // Gives an "__orden" index on Serie, Numfra and an "__auto_autoinc" index for the AutoInc
        // Autoinc.
        t.defaultOrder = names(QStringLiteral("Serie;Numfra"));
    }

    {   // Purchase delivery notes from suppliers (headers).
        // The key is Proveedor then Albaran; here Albaran is text of width 10, not a float as in
        // CABALB.
        TableDef &t = add(QStringLiteral("CABCOM.DB"), company);
        t.fields = {
            flt(QStringLiteral("Proveedor")),
            text(QStringLiteral("Albaran"), 10),
            date(QStringLiteral("Fecha")),
            text(QStringLiteral("Nombre"), 35),
            money(QStringLiteral("Base1")),
            money(QStringLiteral("Base2")),
            money(QStringLiteral("Base3")),
            flt(QStringLiteral("Iva1")),
            flt(QStringLiteral("Iva2")),
            flt(QStringLiteral("Iva3")),
            text(QStringLiteral("Factura"), 10),
            date(QStringLiteral("Fechafac")),
            text(QStringLiteral("Marca"), 1),
            text(QStringLiteral("Stock"), 1),
            text(QStringLiteral("Pedidos"), 1),
            flt(QStringLiteral("Re1")),
            flt(QStringLiteral("Re2")),
            flt(QStringLiteral("Re3")),
        };
        // A unique index over Proveedor then Albaran.
        t.primaryKey = names(QStringLiteral("Proveedor;Albaran"));
    }

    {   // Lines of a purchase delivery note.
        // There is no key; lines share Proveedor and Albaran with their header.
        TableDef &t = add(QStringLiteral("LINCOM.DB"), company);
        t.fields = {
            flt(QStringLiteral("Proveedor")),
            text(QStringLiteral("Albaran"), 10),
            text(QStringLiteral("Concepto"), 60),
            flt(QStringLiteral("Cantidad")),
            money(QStringLiteral("Precio")),
            flt(QStringLiteral("Iva")),
            text(QStringLiteral("Nserie"), 1),
            money(QStringLiteral("Pcoste")),
            flt(QStringLiteral("Dto")),
            text(QStringLiteral("Refp"), 10),
            flt(QStringLiteral("Numlin")),
            text(QStringLiteral("Ref"), 15),
        };
        // The "__orden" index reads a note's lines together, in identity order.
        t.defaultOrder = names(QStringLiteral("Proveedor;Albaran"));
    }

    {   // Supplier and expense invoices.
        // There is no key or order; only the index below is built.
        TableDef &t = add(QStringLiteral("fraprov.db"), company);
        t.fields = {
            flt(QStringLiteral("PROVEEDOR")),
            text(QStringLiteral("FACTURA"), 10),
            date(QStringLiteral("FECHA")),
            text(QStringLiteral("Serie"), 1),
            date(QStringLiteral("Vto")),
            text(QStringLiteral("Pagada"), 1),
            boolean(QStringLiteral("Iv")),
            text(QStringLiteral("Conta"), 1),
            flt(QStringLiteral("Grupo")),
            money(QStringLiteral("Base1")),
            money(QStringLiteral("Base2")),
            money(QStringLiteral("Base3")),
            flt(QStringLiteral("Iva1")),
            flt(QStringLiteral("Iva2")),
            flt(QStringLiteral("Iva3")),
            flt(QStringLiteral("Re1")),
            flt(QStringLiteral("Re2")),
            flt(QStringLiteral("Re3")),
            money(QStringLiteral("Baseexe")),
            flt(QStringLiteral("Retencion")),
            text(QStringLiteral("Nompro"), 35),
            text(QStringLiteral("Nomgrupo"), 35),
            flt(QStringLiteral("Fpago")),
            money(QStringLiteral("Cuotai1")),
            money(QStringLiteral("Cuotai2")),
            money(QStringLiteral("Cuotai3")),
            money(QStringLiteral("Cuotar1")),
            money(QStringLiteral("Cuotar2")),
            money(QStringLiteral("Cuotar3")),
            text(QStringLiteral("Des"), 35),
            flt(QStringLiteral("Orden")),
            date(QStringLiteral("Fechafra")),
            text(QStringLiteral("Contable"), 12),
        };
        // prov is non-unique, so two rows with the same PROVEEDOR and FACTURA are both accepted.
        t.indexes = {
            index(QStringLiteral("prov"), QStringLiteral("PROVEEDOR;FACTURA")),
        };
    }

    {   // Pending collections: maturities of issued invoices.
        // There is no key; all three indexes below are non-unique.
        TableDef &t = add(QStringLiteral("pendiente.db"), company);
        t.fields = {
            date(QStringLiteral("Fechafra")),
            flt(QStringLiteral("Autonum")),
            date(QStringLiteral("Vto")),
            text(QStringLiteral("Descripcion"), 25),
            money(QStringLiteral("Total")),
            money(QStringLiteral("Pendiente")),
            flt(QStringLiteral("Factura")),
            text(QStringLiteral("Serie"), 1),
            text(QStringLiteral("Nomcli"), 35),
            text(QStringLiteral("Modif"), 1),
            flt(QStringLiteral("Cliente")),
        };
        // Autonum is a float, not AutoInc, so no "__auto_" index is added and the autonum index
        // serves the next number.
        t.indexes = {
            index(QStringLiteral("clifec"), QStringLiteral("Cliente;Fechafra")),
            // The next number, and the collection of an invoice.
            index(QStringLiteral("autonum"), QStringLiteral("Autonum")),
            index(QStringLiteral("factura"), QStringLiteral("Serie;Factura")),
        };
    }

    {   // Collections received.
        // There is no key; Clave is a float and Cliente is text of width 12.
        TableDef &t = add(QStringLiteral("COBROS.DB"), company);
        t.fields = {
            flt(QStringLiteral("Clave")),
            text(QStringLiteral("Serie"), 1),
            flt(QStringLiteral("Factura")),
            text(QStringLiteral("Concepto"), 30),
            text(QStringLiteral("Comentario"), 30),
            date(QStringLiteral("Fecha")),
            money(QStringLiteral("Importe")),
            flt(QStringLiteral("Fpago")),
            flt(QStringLiteral("Remesa")),
            text(QStringLiteral("Modif"), 1),
            text(QStringLiteral("Cliente"), 12),
        };
        // Both indexes are non-unique, so a repeated Clave is not rejected by the schema.
        t.indexes = {
            index(QStringLiteral("cobcli"), QStringLiteral("Cliente")),
            // A collection found by its number, and the next number.
            index(QStringLiteral("clave"), QStringLiteral("Clave")),
        };
    }

    {   // Payables: pending payments to suppliers.
        // The AutoInc field Clave is not covered by PENFAC, so it gets its own "__auto_clave"
        // index.
        TableDef &t = add(QStringLiteral("Pendientep.DB"), company);
        t.fields = {
            autoinc(QStringLiteral("Clave")),
            flt(QStringLiteral("Proveedor")),
            text(QStringLiteral("Factura"), 10),
            text(QStringLiteral("Concepto"), 30),
            money(QStringLiteral("Importe")),
            money(QStringLiteral("Importee")),
            money(QStringLiteral("Pendiente")),
            money(QStringLiteral("Pendientee")),
            date(QStringLiteral("Fechafac")),
            date(QStringLiteral("Vto")),
        };
        // PENFAC is non-unique, over Proveedor then Factura.
        t.indexes = {
            index(QStringLiteral("PENFAC"), QStringLiteral("Proveedor;Factura")),
        };
    }

    {   // Payments made to suppliers.
        // The same indexes as Pendientep: "__auto_clave" for the AutoInc field, plus cobfac.
        TableDef &t = add(QStringLiteral("cobrosp.DB"), company);
        t.fields = {
            autoinc(QStringLiteral("Clave")),
            flt(QStringLiteral("Proveedor")),
            text(QStringLiteral("Factura"), 10),
            text(QStringLiteral("Concepto"), 30),
            text(QStringLiteral("Comentario"), 30),
            date(QStringLiteral("Fecha")),
            money(QStringLiteral("Importe")),
            money(QStringLiteral("Importee")),
            text(QStringLiteral("Conta"), 1),
            text(QStringLiteral("Contable"), 12),
        };
        // cobfac is non-unique, over Proveedor then Factura.
        t.indexes = {
            index(QStringLiteral("cobfac"), QStringLiteral("Proveedor;Factura")),
        };
    }

    {   // Cash book entries.
        // There is no key; Autonum is a float, not AutoInc, so no "__auto_" index is built.
        TableDef &t = add(QStringLiteral("caixa.db"), company);
        t.fields = {
            date(QStringLiteral("Fecha")),
            flt(QStringLiteral("Autonum")),
            text(QStringLiteral("Concept"), 40),
            money(QStringLiteral("Debe")),
            money(QStringLiteral("Haber")),
            text(QStringLiteral("Cuenta"), 12),
            text(QStringLiteral("Tipo"), 1),
            flt(QStringLiteral("Numero")),
            text(QStringLiteral("Serie"), 1),
            text(QStringLiteral("Contabil"), 1),
            flt(QStringLiteral("Fpago")),
            text(QStringLiteral("Tipocta"), 1),
            text(QStringLiteral("Ne"), 1),
            text(QStringLiteral("Modif"), 1),
        };
        // The "__orden" index on Fecha then Autonum, with the row identity last, gives entries in
        // date order.
        t.defaultOrder = names(QStringLiteral("Fecha;Autonum"));
    }

    {   // Planning appointments.
        // There is no key; CLAVE is text of width 40, and nothing makes it unique.
        TableDef &t = add(QStringLiteral("planing.DB"), company);
        t.fields = {
            text(QStringLiteral("CLAVE"), 40),
            text(QStringLiteral("NCliente"), 35),
            datetime(QStringLiteral("Inicio")),
            datetime(QStringLiteral("Fin")),
            memo(QStringLiteral("Notas")),
            flt(QStringLiteral("Color")),
            text(QStringLiteral("Telefono"), 12),
            text(QStringLiteral("Texto1"), 50),
            text(QStringLiteral("Texto2"), 50),
            text(QStringLiteral("Texto3"), 50),
            text(QStringLiteral("Texto4"), 50),
            text(QStringLiteral("Texto5"), 50),
        };
        // The calendar reads the entries that overlap the days shown: by
        // their start when looking back, by their end when looking ahead.
        t.indexes = {
            index(QStringLiteral("inicio"), QStringLiteral("Inicio")),
            index(QStringLiteral("fin"), QStringLiteral("Fin")),
        };
    }

    // The catalog keeps this list for the rest of the program, so the pointers and references
    // handed out by tables() and table() stay valid.
    return tables;
}

} // namespace molvar

#pragma once

#include <QString>

#include <optional>

namespace molvar {

class DataModule;
class TableComponent;

// What the contact, contact type and template windows read and write
// beyond their own record.
class CatalogRecords
{
public:
    // The code a new record of a catalogue takes: the highest `Codigo` of
    // the whole table plus 1 (1 for an empty table), whatever range the
    // component shows.
    static double nextCode(TableComponent &table);
    // "Añadir": appends a record with the next code. The component is left
    // in insert state.
    static void appendWithNextCode(TableComponent &table);
    // "+" in the template list showing `selectedKind` (a kind code, or "."
    // for every kind): a new template with the next code and the kind
    // TemplateKinds::kindForNew gives.
    static void appendTemplate(TableComponent &table, const QString &selectedKind);
    // The name of the contact type of that code (`tipoconta`); none when
    // no type has that code.
    static std::optional<QString> contactTypeName(DataModule &company, double code);
    // The title of a report file in the report file catalogue (`listados`
    // of the global module), matched by its file name; empty when the
    // catalogue has no such file.
    static QString reportTitle(DataModule &globals, const QString &file);
};

} // namespace molvar

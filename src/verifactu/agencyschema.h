#pragma once

#include <QByteArray>
#include <QString>

namespace molvar {

// The tax agency's XML schemas of the registration records
// (SuministroLR.xsd, the SuministroInformacion.xsd it imports and the W3C's
// xmldsig-core-schema.xsd that one imports), compiled into the program from
// src/verifactu/xsd/, and the validation of a document against them with
// libxml2.
//
// Nothing is ever read from the network: while the schemas are read, every
// file they import is served from the copies compiled in (by its file
// name) and any other address is refused. $MOLVAR_VERIFACTU_XSD, when it
// names a folder, overrides the compiled copies with that folder's files of
// the same names (a newer release of the agency's files, tried without a
// new build).
//
// libxml2's external entity loader and structured error handler are
// process-wide: validation is meant for one thread at a time (the export
// runs it on the thread that builds the documents).
class AgencySchema
{
public:
    // The first problem libxml2 finds reading the schemas, reading `xml` or
    // validating it against `RegFactuSistemaFacturacion`, as
    // "línea N: message"; empty when the document is valid.
    static QString firstError(const QByteArray &xml);

    // The bytes of one of the schema files by its name ("SuministroLR.xsd"):
    // from $MOLVAR_VERIFACTU_XSD when set and the file is there, else the
    // compiled copy; empty for any other name.
    static QByteArray file(const QString &name);

    static QString invalidMessage(const QString &error)
    {
        return QStringLiteral("El documento no cumple el esquema de la AEAT: %1").arg(error);
    }
};

} // namespace molvar

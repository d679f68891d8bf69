/*
 * Maps schema field names to the titles users read, with two lookup tables built once on first
 * use: one keyed by the field name alone and one keyed by "table.field" for names whose meaning
 * depends on the table. title() tries the table-qualified key, then the plain name, and otherwise
 * falls back to words(), which splits the name itself. Both keys are lowercased before lookup, so
 * callers may pass names in any case. isKnown() runs the same two lookups without the fallback,
 * and columnTitle() consults title() only when a list's declared title is blank or just repeats
 * the field name.
 */
#include "fieldtitles.h"

#include <QHash>
#include <QStringList>

namespace molvar {

namespace {

using Titles = QHash<QString, QString>;

// Titles by field name, in lower case. They cover the fields of the master
// tables' lists (patients, clinics, prescribers, suppliers, articles,
// materials, payment methods, code tables, provinces and towns) and the
// common fields of the documents.
const Titles &byField()
{
    // A function-local static built by an immediately invoked lambda: the hash is filled on the
    // first call only, and C++ makes that one-time initialisation safe across threads; later calls
    // return the same table.
    static const Titles titles = [] {
        Titles t;
        const auto add = [&t](const char *field, const char *title) {
            // fromUtf8 keeps the accented letters of the titles ("Código", "Nº") intact. Each key
            // is typed in lower case, because title() and isKnown() only search with lowercased
            // names.
            t.insert(QString::fromUtf8(field), QString::fromUtf8(title));
        };
        // Names, addresses and telephones of the person-like tables and
        // of the contacts.
        add("codigo", "Código");
        add("nombre", "Nombre");
        add("razonsoc", "Razón social");
        add("razonsocial", "Razón social");
        add("nif", "NIF");
        add("cif", "CIF");
        add("direccion", "Dirección");
        add("direccion1", "Dirección 2");
        add("domicilio", "Domicilio");
        add("poblacion", "Población");
        add("poblacion1", "Población 2");
        add("cp", "C.P.");
        add("cp1", "C.P. 2");
        add("cpostal", "C.P.");
        add("provincia", "Provincia");
        add("pais", "País");
        add("logopais", "Logotipo");
        add("tel1", "Teléfono 1");
        add("tel2", "Teléfono 2");
        add("tel3", "Teléfono 3");
        add("tel4", "Teléfono 4");
        add("telefono", "Teléfono");
        add("telefono1", "Teléfono 2");
        add("telefono2", "Teléfono 3");
        add("telefono3", "Teléfono 4");
        add("tlf", "Teléfono");
        add("fax", "Fax");
        add("email", "E-mail");
        add("mail", "E-mail");
        add("url", "Web");
        add("web", "Web");
        add("contacto", "Contacto");
        add("pcontacto", "Persona de contacto");
        add("observaciones", "Observaciones");
        add("notas", "Notas");
        add("ncompleto", "Nombre completo");
        // Payment and bank.
        add("descuento", "% Descuento");
        add("dia_pago", "Día de pago");
        add("dia", "Día de pago");
        add("forma_pago", "Forma de pago");
        add("fpago", "Forma de pago");
        add("entidad", "Entidad");
        add("oficina", "Oficina");
        add("dc", "D.C.");
        add("ccc", "Nº de cuenta");
        add("nombanco", "Banco");
        add("ofibanco", "Oficina del banco");
        add("dirbanco", "Dirección del banco");
        add("pobbanco", "Población del banco");
        add("provbanco", "Provincia del banco");
        add("swift", "SWIFT");
        add("account", "Cuenta");
        add("contable", "Cuenta contable");
        add("contable1", "Cuenta contable 2");
        add("tarifa", "Tarifa");
        add("iva", "% IVA");
        add("irpf", "% IRPF");
        add("aiva", "Aplicar IVA");
        // Activity and balances.
        add("activo", "Activo");
        add("fecha_ultima_compra", "Última compra");
        add("ult_doc", "Último documento");
        add("pesetas_compradas", "Total comprado");
        add("riesgomaxp", "Riesgo máximo");
        add("riesgoalcp", "Riesgo alcanzado");
        add("saldo", "Saldo");
        add("mes_01", "Enero");
        add("mes_02", "Febrero");
        add("mes_03", "Marzo");
        add("mes_04", "Abril");
        add("mes_05", "Mayo");
        add("mes_06", "Junio");
        add("mes_07", "Julio");
        add("mes_08", "Agosto");
        add("mes_09", "Septiembre");
        add("mes_10", "Octubre");
        add("mes_11", "Noviembre");
        add("mes_12", "Diciembre");
        // Patients, clinics and prescribers.
        add("colegiado", "Nº colegiado");
        add("ncolegiado", "Nº colegiado");
        add("falta", "Fecha de alta");
        add("fecnac", "Fecha de nacimiento");
        add("foto", "Foto");
        add("foto1", "Foto 1");
        add("foto2", "Foto 2");
        add("dentista", "Clínica");
        add("clinica", "Clínica");
        add("paciente", "Paciente");
        add("prescriptor", "Prescriptor");
        // Articles, materials and batches.
        add("descripcion", "Descripción");
        add("des", "Descripción");
        add("stock", "Stock");
        add("entradas", "Entradas");
        add("salidas", "Salidas");
        add("pcoste", "Precio de coste");
        add("pvp1", "PVP 1");
        add("pvp2", "PVP 2");
        add("pvp3", "PVP 3");
        add("pvp4", "PVP 4");
        add("proveedor", "Proveedor");
        add("tipoarticulo", "Tipo de artículo");
        add("editar", "Descripción editable");
        add("cstock", "Control de stock");
        add("compuesto", "Compuesto");
        add("codigop", "Referencia proveedor");
        add("codigoa", "Artículo");
        add("compra", "Precio de compra");
        add("dto", "% Dto.");
        add("coste", "Coste");
        add("color", "Color");
        add("distribuidor", "Distribuidor");
        add("marca", "Marca");
        add("modelo", "Modelo");
        add("lote", "Lote");
        add("ean", "Código de barras");
        add("cbarras", "Tipo de código de barras");
        add("tipo", "Tipo");
        add("protocolo", "Protocolo");
        // Payment methods.
        add("importefijo", "Importe aplazado");
        add("importefijoe", "Importe aplazado (euros)");
        add("dias", "Días");
        add("plazos", "Plazos");
        add("caja", "Añadir a caja");
        // Adds the instalment columns porcenapla1 to porcenapla5 and diasapla1 to diasapla5. For i
        // = 3 this gives "porcenapla3" → "% plazo 3" and "diasapla3" → "Días plazo 3".
        for (int i = 1; i <= 5; ++i) {
            const QString n = QString::number(i);
            t.insert(QStringLiteral("porcenapla") + n, QStringLiteral("% plazo ") + n);
            t.insert(QStringLiteral("diasapla") + n, QStringLiteral("Días plazo ") + n);
        }
        // Code tables, series, templates, provinces and towns.
        add("numero", "Número");
        add("plantilla", "Plantilla");
        add("fichero", "Fichero");
        add("gi", "Gasto / Ingreso");
        add("modif", "Modificado");
        add("tipoc", "Tipo de contacto");
        add("zona", "Zona");
        add("municipio", "Municipio");
        add("c_a", "Comunidad autónoma");
        add("titulo", "Título");
        add("informe", "Informe");
        add("year", "Año");
        // Lookups of the components.
        add("ndentis", "Prescriptor");
        add("nclinic", "Clínica");
        add("nomdentista", "Clínica");
        add("nfpago", "Forma de pago");
        add("nomfpago", "Forma de pago");
        add("nproveedor", "Nombre del proveedor");
        add("nombrepro", "Proveedor");
        add("nompro", "Proveedor");
        add("ntarticulo", "Tipo de artículo");
        add("ntipo", "Tipo");
        add("ntipoc", "Tipo de contacto");
        add("nomcta", "Cuenta");
        add("nprotoc", "Protocolo");
        // Documents.
        add("serie", "Serie");
        add("albaran", "Albarán");
        add("numfra", "Nº factura");
        add("factura", "Factura");
        add("fecha", "Fecha");
        add("fechafac", "Fecha factura");
        add("vto", "Vencimiento");
        add("cliente", "Cliente");
        add("nomcli", "Cliente");
        add("concepto", "Concepto");
        add("cantidad", "Cantidad");
        add("precio", "Precio");
        add("importe", "Importe");
        add("total", "Total");
        add("pendiente", "Pendiente");
        add("ref", "Referencia");
        add("unds", "Unidades");
        add("numlin", "Línea");
        add("tbase", "Base imponible");
        add("base", "Base imponible");
        add("idto", "Importe dto.");
        add("iiva", "Cuota IVA");
        add("iirpf", "Cuota IRPF");
        add("acobrar", "A cobrar");
        add("pneto", "Precio neto");
        add("impcoste", "Importe coste");
        add("debe", "Debe");
        add("haber", "Haber");
        add("cuenta", "Cuenta");
        return t;
    }();
    return titles;
}

// Titles of a field in one table, keyed "table.field" in lower case: where
// the field's name says less than (or other than) the field holds.
const Titles &byTableField()
{
    // A separate table, so a plain lookup of a name such as "swift" never picks up a meaning that
    // belongs to one table only.
    static const Titles titles = [] {
        Titles t;
        const auto add = [&t](const char *key, const char *title) {
            t.insert(QString::fromUtf8(key), QString::fromUtf8(title));
        };
        add("clientes.swift", "Nº historia clínica");
        add("clientes.dentista", "Cód. prescriptor");
        add("clientes.clinica", "Cód. clínica");
        add("clientes.nif", "CIF/DNI");
        add("seriesfras.numero", "Próximo número");
        add("seriesfras.codigo", "Serie");
        add("protocolosl.codigop", "Protocolo");
        add("intereses.auto", "Nº");
        add("tmpcesta.auto", "Nº");
        add("tmpenvio.auto", "Nº");
        return t;
    }();
    return titles;
}

} // namespace

QString FieldTitles::title(const QString &field, const QString &table)
{
    // Lowercased once and reused for both keys. For example, title("Swift", "Clientes") looks up
    // "clientes.swift" and gets "Nº historia clínica", while title("Swift") gets "SWIFT".
    const QString name = field.toLower();
    if (!table.isEmpty()) {
        // Only built when a table is given. With an empty table the key would be ".swift", which
        // is not in the table, so the check is skipped instead.
        const auto it = byTableField().constFind(table.toLower() + QLatin1Char('.') + name);
        if (it != byTableField().constEnd())
            return *it;
    }
    const auto it = byField().constFind(name);
    // The fallback receives `field` as the caller spelled it, not `name`: lowercasing first would
    // erase the case changes that words() splits at. For example, "CodPostal" gives "Cod postal",
    // whereas "codpostal" would stay one word.
    return it != byField().constEnd() ? *it : words(field);
}

bool FieldTitles::isKnown(const QString &field, const QString &table)
{
    const QString name = field.toLower();
    // The same two lookups as title(), in the other order. A true result means title() does not
    // fall back to words().
    return byField().contains(name)
           || (!table.isEmpty() && byTableField().contains(table.toLower() + QLatin1Char('.') + name));
}

QString FieldTitles::columnTitle(const QString &field, const QString &declared, const QString &table)
{
    // The comparison is exact, so case counts. A declared "NIF" over field `Nif` is kept. A
    // declared "Nif" equal to the field, or a blank "  ", goes to title(), which gives "NIF" from
    // the table.
    if (!declared.trimmed().isEmpty() && declared != field)
        return declared;
    return title(field, table);
}

QString FieldTitles::words(const QString &field)
{
    QStringList parts;
    QString word;
    // Ends the word being built, if any, lowercased. Runs of separators therefore add no empty
    // words: "a__b" gives ["a", "b"].
    const auto flush = [&] {
        if (!word.isEmpty())
            parts.append(word.toLower());
        word.clear();
    };
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        // Underscores and any whitespace only separate words and never appear in the result.
        if (c == QLatin1Char('_') || c.isSpace()) {
            flush();
            continue;
        }
        // A case turn needs a lower-case letter before a capital, so a run of capitals stays
        // together: "NIFCliente" splits only before no letter and becomes "Nifcliente". A kind
        // turn splits between digits and everything else: "Tel5" gives "tel" and "5", and "mes01a"
        // gives "mes", "01", "a".
        if (!word.isEmpty()) {
            const QChar before = word.back();
            const bool caseTurn = before.isLower() && c.isUpper();
            const bool kindTurn = before.isDigit() != c.isDigit();
            if (caseTurn || kindTurn)
                flush();
        }
        word.append(c);
    }
    flush();
    // A name made only of separators (or an empty one) yields no words and is returned unchanged.
    // This also keeps text[0] below from indexing an empty string.
    if (parts.isEmpty())
        return field;
    QString text = parts.join(QLatin1Char(' '));
    // Only the first character is raised. For example, ["fecha", "ultima"] joins to "fecha ultima"
    // and becomes "Fecha ultima".
    text[0] = text.at(0).toUpper();
    return text;
}

} // namespace molvar

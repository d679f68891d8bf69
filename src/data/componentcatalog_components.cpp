// Every table component of the data modules and of the windows that keep
// their own view of a table: order, master link, calculated and lookup
// fields and the deletion-log entry written when a record is deleted.

#include "componentcatalog.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace molvar {

namespace {

// Field lists are written as "A;B;C".
QStringList names(const QString &list) { return list.split(QLatin1Char(';')); }

// Arguments follow the order of LookupDef's initializer: the lookup field's name, the source
// component and table, the result field, the source's key field, and this record's key field.
LookupDef lookup(const QString &name, const QString &sourceComponent, const QString &sourceTable,
                 const QString &resultField, const QString &sourceKey, const QString &keyField)
{
    return {name, sourceComponent, sourceTable, resultField, sourceKey, keyField};
}

} // namespace

// The order of declaration matters to the catalog. mainComponentOf() returns the first component
// declared for a table, and a bare-name clash goes to the first module component. Each add()
// returns the entry it just appended, and the block after it fills that entry before the next
// add().
QList<ComponentDef> ComponentCatalog::declareComponents()
{
    // Owners beginning with "Tdm" count as data modules in the catalog's constructor. dlgplaning,
    // dlgdinf, calcinterdlg and Tprescripdlg count as windows.
    const QString tdm1 = QStringLiteral("Tdm1");
    const QString tdm2 = QStringLiteral("Tdm2");

    QList<ComponentDef> components;
    // Matches the 77 components appended below: 76 through add() plus the copied prescripfra.
    components.reserve(77);
    const auto add = [&components](const QString &name, const QString &owner,
                                   const QString &table) -> ComponentDef & {
        // The reference is used only until the next add(), so each block fills its entry before
        // any further append.
        ComponentDef &c = components.emplace_back();
        c.name = name;
        c.owner = owner;
        c.table = table;
        return c;
    };

    // clientes.DB
    {
        // This is the first component over clientes, so mainComponentOf("clientes") returns it
        // rather than tbcli. ndentis takes Nombre from prescrip, with prescrip's Codigo keyed to
        // this record's Dentista. nclinic reads the same way from dentistas, with Clinica as the
        // key.
        ComponentDef &c = add(QStringLiteral("clientes"), tdm1, QStringLiteral("clientes"));
        c.lookups = {
            lookup(QStringLiteral("ndentis"), QStringLiteral("prescrip"), QStringLiteral("prescrip"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Dentista")),
            lookup(QStringLiteral("nclinic"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Clinica")),
        };
        // The deletion-log entry for this component: its label and the fields of the deleted
        // record it records, here Codigo and Nombre.
        c.logLabel = QStringLiteral("clientes.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }
    // A window-owned view of clientes. It is found as "dlgplaning.tbcli", and also as "tbcli"
    // because no other component uses that name.
    add(QStringLiteral("tbcli"), QStringLiteral("dlgplaning"), QStringLiteral("clientes"));

    // dentistas.DB
    {
        ComponentDef &c = add(QStringLiteral("dentistas"), tdm1, QStringLiteral("dentistas"));
        c.lookups = {
            lookup(QStringLiteral("nfpago"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Forma_pago")),
        };
        c.logLabel = QStringLiteral("dentistas.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }
    // A second component over dentistas. Because it is declared later, dentistas stays the main
    // component of the table.
    add(QStringLiteral("cden"), tdm1, QStringLiteral("dentistas"));

    // prescrip.db
    {
        ComponentDef &c = add(QStringLiteral("prescrip"), tdm1, QStringLiteral("prescrip"));
        c.logLabel = QStringLiteral("prescrip.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }
    // A second component over prescrip, and the source component of the colegiado lookup in
    // ldentis.
    add(QStringLiteral("cdentis"), tdm1, QStringLiteral("prescrip"));

    // ldentis.db
    {
        // A detail of dentistas: the master's Codigo against this table's Clinica, which is also
        // the order field.
        ComponentDef &c = add(QStringLiteral("ldentis"), tdm1, QStringLiteral("ldentis"));
        c.orderFields = names(QStringLiteral("Clinica"));
        c.master = QStringLiteral("dentistas");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Clinica"));
        // Reads Colegiado through cdentis rather than through the main prescrip component, with
        // Codigo keyed to Codigo.
        c.lookups = {
            lookup(QStringLiteral("colegiado"), QStringLiteral("cdentis"), QStringLiteral("prescrip"),
                   QStringLiteral("Colegiado"), QStringLiteral("Codigo"), QStringLiteral("Codigo")),
        };
    }

    // proveedores.DB
    {
        ComponentDef &c = add(QStringLiteral("proveedores"), tdm1, QStringLiteral("proveedores"));
        c.logLabel = QStringLiteral("proveedores.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }

    // articulos.DB
    {
        // Two lookups on different sources: nproveedor from proveedores keyed by Proveedor, and
        // ntarticulo from tipoarti keyed by Tipoarticulo.
        ComponentDef &c = add(QStringLiteral("articulos"), tdm1, QStringLiteral("articulos"));
        c.lookups = {
            lookup(QStringLiteral("nproveedor"), QStringLiteral("proveedores"), QStringLiteral("proveedores"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Proveedor")),
            lookup(QStringLiteral("ntarticulo"), QStringLiteral("tipoarti"), QStringLiteral("tipoarti"),
                   QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Tipoarticulo")),
        };
        c.logLabel = QStringLiteral("articulos.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // articulop.DB
    {
        // A detail of articulos with Codigo on both sides. Its nombrepro lookup reads Nombre from
        // proveedores.
        ComponentDef &c = add(QStringLiteral("articulop"), tdm1, QStringLiteral("articulop"));
        c.orderFields = names(QStringLiteral("Codigo"));
        c.master = QStringLiteral("articulos");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Codigo"));
        c.lookups = {
            lookup(QStringLiteral("nombrepro"), QStringLiteral("proveedores"), QStringLiteral("proveedores"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Proveedor")),
        };
    }

    // tipoarti.db
    {
        ComponentDef &c = add(QStringLiteral("tipoarti"), tdm1, QStringLiteral("tipoarti"));
        c.logLabel = QStringLiteral("tipoasrti.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // lotes.db
    {
        // ntipo reads through the tipol component, which is declared after lotes and holds table
        // tipolotes.
        ComponentDef &c = add(QStringLiteral("lotes"), tdm1, QStringLiteral("lotes"));
        c.lookups = {
            lookup(QStringLiteral("ntipo"), QStringLiteral("tipol"), QStringLiteral("tipolotes"),
                   QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("tipo")),
        };
        c.logLabel = QStringLiteral("lotes.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // lotesa.DB
    {
        // A detail of articulos: the master's Codigo against this table's Codigoa. Its log fields
        // start with that key.
        ComponentDef &c = add(QStringLiteral("lotesa"), tdm1, QStringLiteral("lotesa"));
        c.orderFields = names(QStringLiteral("Codigoa"));
        c.master = QStringLiteral("articulos");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Codigoa"));
        c.logLabel = QStringLiteral("lotesa.DB");
        c.logFields = names(QStringLiteral("Codigoa;Codigo;Descripcion"));
    }

    // tipolotes.DB
    add(QStringLiteral("tipol"), tdm1, QStringLiteral("tipolotes"));

    // protocolos.db
    add(QStringLiteral("proto"), tdm1, QStringLiteral("protocolos"));

    // protocolosl.DB
    {
        // A detail of proto: the master field is written codigo and the detail field Codigop.
        ComponentDef &c = add(QStringLiteral("protol"), tdm1, QStringLiteral("protocolosl"));
        c.orderFields = names(QStringLiteral("Codigop"));
        c.master = QStringLiteral("proto");
        c.masterFields = names(QStringLiteral("codigo"));
        c.detailFields = names(QStringLiteral("Codigop"));
    }

    // FPAGO.DB
    {
        ComponentDef &c = add(QStringLiteral("fpagos"), tdm1, QStringLiteral("fpago"));
        c.logLabel = QStringLiteral("fpago.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }

    // bancos.DB
    add(QStringLiteral("bancos"), tdm1, QStringLiteral("bancos"));

    // seriesfras.db
    {
        // Its single lookup, nomdentista, reads Nombre from dentistas keyed by this record's
        // Dentista.
        ComponentDef &c = add(QStringLiteral("seriesfras"), tdm1, QStringLiteral("seriesfras"));
        c.lookups = {
            lookup(QStringLiteral("nomdentista"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Dentista")),
        };
        c.logLabel = QStringLiteral("seriesfras.DB");
        // nomdentista is the lookup above, not a stored field.
        c.logFields = names(QStringLiteral("Codigo;Numero;nomdentista"));
    }

    // PARAMETROS.DB
    add(QStringLiteral("parametros"), tdm1, QStringLiteral("parametros"));

    // colores.DB
    {
        ComponentDef &c = add(QStringLiteral("colores"), tdm1, QStringLiteral("colores"));
        c.logLabel = QStringLiteral("colores.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // tecnicos.DB
    {
        ComponentDef &c = add(QStringLiteral("tecni"), tdm1, QStringLiteral("tecnicos"));
        c.logLabel = QStringLiteral("tecnicos.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // tipotra.DB
    {
        ComponentDef &c = add(QStringLiteral("tpro"), tdm1, QStringLiteral("tipotra"));
        c.logLabel = QStringLiteral("tipotra.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // tpruebas.DB
    {
        ComponentDef &c = add(QStringLiteral("tp"), tdm1, QStringLiteral("tpruebas"));
        c.logLabel = QStringLiteral("tpruebas.DB");
        c.logFields = names(QStringLiteral("Codigo;Descripcion"));
    }

    // conceptosgi.DB
    {
        ComponentDef &c = add(QStringLiteral("congi"), tdm1, QStringLiteral("conceptosgi"));
        c.logLabel = QStringLiteral("conceptosgi.DB");
        c.logFields = names(QStringLiteral("Codigo;Des"));
    }

    // CUENTAS.DB
    add(QStringLiteral("cta"), tdm1, QStringLiteral("cuentas"));

    // contactos.DB
    {
        // The ntipoc lookup reads through tipoc, which is declared just after contactos.
        ComponentDef &c = add(QStringLiteral("contactos"), tdm1, QStringLiteral("contactos"));
        c.lookups = {
            lookup(QStringLiteral("ntipoc"), QStringLiteral("tipoc"), QStringLiteral("tipoconta"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Tipoc")),
        };
        c.logLabel = QStringLiteral("contactos.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }

    // tipoconta.DB
    {
        ComponentDef &c = add(QStringLiteral("tipoc"), tdm1, QStringLiteral("tipoconta"));
        c.logLabel = QStringLiteral("tipoconta.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }

    // plantillas.DB
    {
        ComponentDef &c = add(QStringLiteral("plantillas"), tdm1, QStringLiteral("plantillas"));
        c.logLabel = QStringLiteral("plantillas.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }

    // pemail.DB
    {
        ComponentDef &c = add(QStringLiteral("pemail"), tdm1, QStringLiteral("pemail"));
        c.logLabel = QStringLiteral("pemail.DB");
        c.logFields = names(QStringLiteral("Codigo;Nombre"));
    }

    // log.DB
    add(QStringLiteral("log"), tdm1, QStringLiteral("log"));

    // sms.db
    add(QStringLiteral("sms"), tdm1, QStringLiteral("sms"));

    // 347.db
    add(QStringLiteral("Table347"), tdm1, QStringLiteral("347"));

    // empresas.db
    add(QStringLiteral("empresas"), tdm2, QStringLiteral("empresas"));

    // Poblaciones.DB
    add(QStringLiteral("poblaciones"), tdm2, QStringLiteral("poblaciones"));

    // provincias.DB
    add(QStringLiteral("provincias"), tdm2, QStringLiteral("provincias"));

    // infor1.DB
    add(QStringLiteral("infor1"), tdm2, QStringLiteral("infor1"));

    // inform1.DB
    {
        // A detail of infor1 that uses PADRE on both sides and as the order field.
        ComponentDef &c = add(QStringLiteral("inform1"), tdm2, QStringLiteral("inform1"));
        c.orderFields = names(QStringLiteral("PADRE"));
        c.master = QStringLiteral("infor1");
        c.masterFields = names(QStringLiteral("PADRE"));
        c.detailFields = names(QStringLiteral("PADRE"));
    }
    // dlgdinf has two views of inform1. Both names occur once in the catalog, so each is found by
    // its bare name as well as by "dlgdinf.Table1" or "dlgdinf.Table2".
    add(QStringLiteral("Table1"), QStringLiteral("dlgdinf"), QStringLiteral("inform1"));
    add(QStringLiteral("Table2"), QStringLiteral("dlgdinf"), QStringLiteral("inform1"));

    // listados.DB
    add(QStringLiteral("listados"), tdm2, QStringLiteral("listados"));

    // intereses.db
    add(QStringLiteral("intereses"), QStringLiteral("calcinterdlg"), QStringLiteral("intereses"));

    // tmpenvio.DB
    add(QStringLiteral("tmpenvio"), tdm1, QStringLiteral("tmpenvio"));

    // tmpcesta.DB
    add(QStringLiteral("tmpcesta"), tdm1, QStringLiteral("tmpcesta"));

    // CABALB.DB
    {
        // The first of four cabalb components, so it is the table's main component. NoteHeader
        // makes CalculatedFields::apply fill the note-header amounts, and the twelve calculated
        // names here are exactly that family's amounts.
        ComponentDef &c = add(QStringLiteral("alb"), tdm1, QStringLiteral("cabalb"));
        c.calculated = names(QStringLiteral("iiva1;iiva2;iiva3;total1;total2;total3;total;tbase;ire1;ire2;ire3;total0"));
        c.totals = TotalsKind::NoteHeader;
        // cliiva is the field the NoteHeader family reads as Values::regime. Here it takes Iva
        // from dentistas, with Codigo keyed to this note's Cliente.
        c.lookups = {
            lookup(QStringLiteral("cliiva"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Iva"), QStringLiteral("Codigo"), QStringLiteral("Cliente")),
            lookup(QStringLiteral("nprotoc"), QStringLiteral("proto"), QStringLiteral("protocolos"),
                   QStringLiteral("nombre"), QStringLiteral("codigo"), QStringLiteral("protocolo")),
        };
        c.logLabel = QStringLiteral("cabalb.DB");
        c.logFields = names(QStringLiteral("Serie;Albaran;Fecha;Nombre"));
    }
    {
        // The notes of one clientes record: Codigo against Paciente, with an index name in place
        // of order fields. PatientNoteHeader runs computeNoteHeader without rate zero, and total0
        // is left out of this list. apply() writes an amount back only where the record's layout
        // has that field.
        ComponentDef &c = add(QStringLiteral("calb"), tdm1, QStringLiteral("cabalb"));
        c.indexName = QStringLiteral("ipaciente");
        c.master = QStringLiteral("clientes");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Paciente"));
        c.calculated = names(QStringLiteral("iiva1;iiva2;iiva3;total1;total2;total3;total;tbase;ire1;ire2;ire3"));
        c.totals = TotalsKind::PatientNoteHeader;
        c.lookups = {
            lookup(QStringLiteral("cliiva"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Iva"), QStringLiteral("Codigo"), QStringLiteral("Cliente")),
        };
    }
    {
        // The notes of one fra invoice: the master's SERIE and Numfra pair with Serief and Factura
        // in that order.
        ComponentDef &c = add(QStringLiteral("alb1"), tdm1, QStringLiteral("cabalb"));
        c.orderFields = names(QStringLiteral("Serief;Factura"));
        c.master = QStringLiteral("fra");
        c.masterFields = names(QStringLiteral("SERIE;Numfra"));
        c.detailFields = names(QStringLiteral("Serief;Factura"));
        c.calculated = names(QStringLiteral("iiva1;iiva2;iiva3;total1;total2;total3;total;tbase;ire1;ire2;ire3;total0"));
        c.totals = TotalsKind::NoteHeader;
        c.lookups = {
            lookup(QStringLiteral("cliiva"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Iva"), QStringLiteral("Codigo"), QStringLiteral("Cliente")),
            lookup(QStringLiteral("nprotoc"), QStringLiteral("proto"), QStringLiteral("protocolos"),
                   QStringLiteral("nombre"), QStringLiteral("codigo"), QStringLiteral("protocolo")),
        };
    }
    {
        // The same invoice link and note-header totals as alb1, but with only the cliiva lookup.
        ComponentDef &c = add(QStringLiteral("calb1"), tdm1, QStringLiteral("cabalb"));
        c.orderFields = names(QStringLiteral("Serief;Factura"));
        c.master = QStringLiteral("fra");
        c.masterFields = names(QStringLiteral("SERIE;Numfra"));
        c.detailFields = names(QStringLiteral("Serief;Factura"));
        c.calculated = names(QStringLiteral("iiva1;iiva2;iiva3;total1;total2;total3;total;tbase;ire1;ire2;ire3;total0"));
        c.totals = TotalsKind::NoteHeader;
        c.lookups = {
            lookup(QStringLiteral("cliiva"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Iva"), QStringLiteral("Codigo"), QStringLiteral("Cliente")),
        };
    }

    // linalb.DB
    {
        // The lines of alb, keyed by Serie and Albaran on both sides. NoteLine fills pneto,
        // importe and impcoste, the three calculated names.
        ComponentDef &c = add(QStringLiteral("lalb"), tdm1, QStringLiteral("linalb"));
        c.orderFields = names(QStringLiteral("Serie;Albaran"));
        c.master = QStringLiteral("alb");
        c.masterFields = names(QStringLiteral("Serie;Albaran"));
        c.detailFields = names(QStringLiteral("Serie;Albaran"));
        c.calculated = names(QStringLiteral("importe;pneto;impcoste"));
        c.totals = TotalsKind::NoteLine;
    }
    {
        // The same line declaration repeated under master calb. lalb1 and clalb1 below do the same
        // for alb1 and calb1.
        ComponentDef &c = add(QStringLiteral("clalb"), tdm1, QStringLiteral("linalb"));
        c.orderFields = names(QStringLiteral("Serie;Albaran"));
        c.master = QStringLiteral("calb");
        c.masterFields = names(QStringLiteral("Serie;Albaran"));
        c.detailFields = names(QStringLiteral("Serie;Albaran"));
        c.calculated = names(QStringLiteral("importe;pneto;impcoste"));
        c.totals = TotalsKind::NoteLine;
    }
    {
        ComponentDef &c = add(QStringLiteral("lalb1"), tdm1, QStringLiteral("linalb"));
        c.orderFields = names(QStringLiteral("Serie;Albaran"));
        c.master = QStringLiteral("alb1");
        c.masterFields = names(QStringLiteral("Serie;Albaran"));
        c.detailFields = names(QStringLiteral("Serie;Albaran"));
        c.calculated = names(QStringLiteral("importe;pneto;impcoste"));
        c.totals = TotalsKind::NoteLine;
    }
    {
        ComponentDef &c = add(QStringLiteral("clalb1"), tdm1, QStringLiteral("linalb"));
        c.orderFields = names(QStringLiteral("Serie;Albaran"));
        c.master = QStringLiteral("calb1");
        c.masterFields = names(QStringLiteral("Serie;Albaran"));
        c.detailFields = names(QStringLiteral("Serie;Albaran"));
        c.calculated = names(QStringLiteral("importe;pneto;impcoste"));
        c.totals = TotalsKind::NoteLine;
    }

    // caracprote1.DB
    {
        // Links to one line of lalb. The master's Albaran and numlin correspond to this table's
        // Numfra and nlinea.
        ComponentDef &c = add(QStringLiteral("carac1"), tdm1, QStringLiteral("caracprote1"));
        c.orderFields = names(QStringLiteral("Serie;Numfra;nlinea"));
        c.master = QStringLiteral("lalb");
        c.masterFields = names(QStringLiteral("Serie;Albaran;numlin"));
        c.detailFields = names(QStringLiteral("Serie;Numfra;nlinea"));
    }
    {
        // Links to calb on Serie and Albaran only, without the line field that carac1 uses.
        ComponentDef &c = add(QStringLiteral("ccarac1"), tdm1, QStringLiteral("caracprote1"));
        c.orderFields = names(QStringLiteral("Serie;Numfra"));
        c.master = QStringLiteral("calb");
        c.masterFields = names(QStringLiteral("Serie;Albaran"));
        c.detailFields = names(QStringLiteral("Serie;Numfra"));
    }
    {
        // The carac1 declaration over lalb1 instead of lalb.
        ComponentDef &c = add(QStringLiteral("carac2"), tdm1, QStringLiteral("caracprote1"));
        c.orderFields = names(QStringLiteral("Serie;Numfra;nlinea"));
        c.master = QStringLiteral("lalb1");
        c.masterFields = names(QStringLiteral("Serie;Albaran;numlin"));
        c.detailFields = names(QStringLiteral("Serie;Numfra;nlinea"));
    }

    // conforalb.DB
    {
        // Uses the same three-field link to lalb, with Numlin as the detail name of the line
        // field.
        ComponentDef &c = add(QStringLiteral("confalb"), tdm1, QStringLiteral("conforalb"));
        c.orderFields = names(QStringLiteral("Serie;Albaran;Numlin"));
        c.master = QStringLiteral("lalb");
        c.masterFields = names(QStringLiteral("Serie;Albaran;numlin"));
        c.detailFields = names(QStringLiteral("Serie;Albaran;Numlin"));
    }

    // cabpar.db
    {
        // cabpar gets the same note-header calculation and the same two lookups as alb.
        ComponentDef &c = add(QStringLiteral("par"), tdm1, QStringLiteral("cabpar"));
        c.calculated = names(QStringLiteral("iiva1;iiva2;iiva3;total1;total2;total3;total;tbase;ire1;ire2;ire3;total0"));
        c.totals = TotalsKind::NoteHeader;
        c.lookups = {
            lookup(QStringLiteral("cliiva"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Iva"), QStringLiteral("Codigo"), QStringLiteral("Cliente")),
            lookup(QStringLiteral("nprotoc"), QStringLiteral("proto"), QStringLiteral("protocolos"),
                   QStringLiteral("nombre"), QStringLiteral("codigo"), QStringLiteral("protocolo")),
        };
        c.logLabel = QStringLiteral("cabpar.DB");
        c.logFields = names(QStringLiteral("Serie;Albaran;Fecha;Nombre"));
    }

    // linpar.db
    {
        ComponentDef &c = add(QStringLiteral("lpar"), tdm1, QStringLiteral("linpar"));
        c.orderFields = names(QStringLiteral("Serie;Albaran"));
        c.master = QStringLiteral("par");
        c.masterFields = names(QStringLiteral("Serie;Albaran"));
        c.detailFields = names(QStringLiteral("Serie;Albaran"));
        c.calculated = names(QStringLiteral("importe;pneto;impcoste"));
        c.totals = TotalsKind::NoteLine;
    }

    // cabpres.DB
    {
        // InvoiceHeader runs with the WithCollection layout. The seven calculated names are that
        // family's seven amounts.
        ComponentDef &c = add(QStringLiteral("pres"), tdm1, QStringLiteral("cabpres"));
        c.calculated = names(QStringLiteral("idto;base;iiva;total;iirpf;pendiente;acobrar"));
        c.totals = TotalsKind::InvoiceHeader;
        c.logLabel = QStringLiteral("cabpres.DB");
        c.logFields = names(QStringLiteral("SERIE;Numfra;FECHA;Paciente"));
    }

    // linpres.DB
    {
        ComponentDef &c = add(QStringLiteral("lpres"), tdm1, QStringLiteral("linpres"));
        c.orderFields = names(QStringLiteral("SERIE;Numfra"));
        c.master = QStringLiteral("pres");
        c.masterFields = names(QStringLiteral("SERIE;Numfra"));
        c.detailFields = names(QStringLiteral("SERIE;Numfra"));
        c.calculated = names(QStringLiteral("importe"));
        c.totals = TotalsKind::InvoiceLine;
    }

    // cabfra.DB
    {
        // The main cabfra component, and the source of the copy made at the end. apply() fills
        // only the InvoiceHeader family's seven amounts among these calculated names. Its ciiva
        // lookup is not read by CalculatedFields, because that family has no regime.
        ComponentDef &c = add(QStringLiteral("fra"), tdm1, QStringLiteral("cabfra"));
        c.calculated = names(QStringLiteral("idto;base;iiva;total;pendiente;acobrar;iirpf;iiva1;iiva2;iiva3;total1;total2;total3;ire1;ire2;ire3;total0"));
        c.totals = TotalsKind::InvoiceHeader;
        c.lookups = {
            lookup(QStringLiteral("nomfpago1"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Fpago1")),
            lookup(QStringLiteral("nomfpago2"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Fpago2")),
            lookup(QStringLiteral("nomfpago3"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Fpago3")),
            lookup(QStringLiteral("ciiva"), QStringLiteral("dentistas"), QStringLiteral("dentistas"),
                   QStringLiteral("Iva"), QStringLiteral("Codigo"), QStringLiteral("Dentista")),
        };
        c.logLabel = QStringLiteral("cabfra.DB");
        c.logFields = names(QStringLiteral("SERIE;Numfra;FECHA;Razonsoc"));
    }
    {
        // The invoices of one dentistas record: Codigo against Dentista. ClinicInvoiceHeader uses
        // the WithoutCollection layout, and this calculated list leaves out acobrar and pendiente.
        ComponentDef &c = add(QStringLiteral("cfra"), tdm1, QStringLiteral("cabfra"));
        c.indexName = QStringLiteral("denti");
        c.master = QStringLiteral("dentistas");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Dentista"));
        c.calculated = names(QStringLiteral("idto;iiva;base;total;iirpf"));
        c.totals = TotalsKind::ClinicInvoiceHeader;
    }
    {
        // ccfra and cfra1 below are both details of clientes through Codpaciente, and neither sets
        // calculated fields or a totals kind.
        ComponentDef &c = add(QStringLiteral("ccfra"), tdm1, QStringLiteral("cabfra"));
        c.indexName = QStringLiteral("cliente");
        c.master = QStringLiteral("clientes");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Codpaciente"));
    }
    {
        ComponentDef &c = add(QStringLiteral("cfra1"), tdm1, QStringLiteral("cabfra"));
        c.indexName = QStringLiteral("cliente");
        c.master = QStringLiteral("clientes");
        c.masterFields = names(QStringLiteral("Codigo"));
        c.detailFields = names(QStringLiteral("Codpaciente"));
    }

    // linfra.DB
    {
        // The lines of fra on SERIE and Numfra. InvoiceLine fills importe from PRECIO, CANTIDAD
        // and DTO.
        ComponentDef &c = add(QStringLiteral("lfra"), tdm1, QStringLiteral("linfra"));
        c.orderFields = names(QStringLiteral("SERIE;Numfra"));
        c.master = QStringLiteral("fra");
        c.masterFields = names(QStringLiteral("SERIE;Numfra"));
        c.detailFields = names(QStringLiteral("SERIE;Numfra"));
        c.calculated = names(QStringLiteral("importe"));
        c.totals = TotalsKind::InvoiceLine;
    }
    {
        // The lines of ccfra, with no calculated fields or totals kind.
        ComponentDef &c = add(QStringLiteral("clfra"), tdm1, QStringLiteral("linfra"));
        c.orderFields = names(QStringLiteral("SERIE;Numfra"));
        c.master = QStringLiteral("ccfra");
        c.masterFields = names(QStringLiteral("SERIE;Numfra"));
        c.detailFields = names(QStringLiteral("SERIE;Numfra"));
    }

    // caracprote.db
    {
        // Links to one line of lfra. The master's numlin corresponds to this table's nlinea.
        ComponentDef &c = add(QStringLiteral("carac"), tdm1, QStringLiteral("caracprote"));
        c.orderFields = names(QStringLiteral("Serie;Numfra;nlinea"));
        c.master = QStringLiteral("lfra");
        c.masterFields = names(QStringLiteral("SERIE;Numfra;numlin"));
        c.detailFields = names(QStringLiteral("Serie;Numfra;nlinea"));
    }

    // CABCOM.DB
    {
        // PurchaseHeader: the eight calculated names are that family's amounts, tbase, total,
        // iiva1 to 3 and total1 to 3.
        ComponentDef &c = add(QStringLiteral("com"), tdm1, QStringLiteral("cabcom"));
        c.calculated = names(QStringLiteral("iiva1;iiva2;iiva3;total1;total2;total3;total;tbase"));
        c.totals = TotalsKind::PurchaseHeader;
    }

    // LINCOM.DB
    {
        // The lines of com keyed by Proveedor and Albaran. PurchaseLine fills importe.
        ComponentDef &c = add(QStringLiteral("lcom"), tdm1, QStringLiteral("lincom"));
        c.orderFields = names(QStringLiteral("Proveedor;Albaran"));
        c.master = QStringLiteral("com");
        c.masterFields = names(QStringLiteral("Proveedor;Albaran"));
        c.detailFields = names(QStringLiteral("Proveedor;Albaran"));
        c.calculated = names(QStringLiteral("importe"));
        c.totals = TotalsKind::PurchaseLine;
    }

    // fraprov.db
    {
        // SupplierInvoice fills these five amounts from Base1 to 3, Cuotai1 to 3, Cuotar1 to 3,
        // Baseexe and Retencion.
        ComponentDef &c = add(QStringLiteral("fpro"), tdm1, QStringLiteral("fraprov"));
        c.calculated = names(QStringLiteral("iretencion;totalfra;totb;toti;totr"));
        c.totals = TotalsKind::SupplierInvoice;
        c.lookups = {
            lookup(QStringLiteral("nomfpago"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Fpago")),
        };
        c.logLabel = QStringLiteral("fraprov.DB");
        c.logFields = names(QStringLiteral("Serie;FACTURA;FECHA;Nompro"));
    }

    // pendiente.db
    {
        ComponentDef &c = add(QStringLiteral("pen"), tdm1, QStringLiteral("pendiente"));
        c.logLabel = QStringLiteral("pendiente.DB");
        c.logFields = names(QStringLiteral("Serie;Factura;Nomcli;Total"));
    }

    // COBROS.DB
    {
        ComponentDef &c = add(QStringLiteral("cob"), tdm1, QStringLiteral("cobros"));
        c.lookups = {
            lookup(QStringLiteral("nomfpago"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Fpago")),
        };
        c.logLabel = QStringLiteral("cobros.DB");
        c.logFields = names(QStringLiteral("Serie;Factura;Cliente"));
    }

    // Pendientep.DB
    {
        ComponentDef &c = add(QStringLiteral("penp"), tdm1, QStringLiteral("pendientep"));
        c.lookups = {
            lookup(QStringLiteral("nompro"), QStringLiteral("proveedores"), QStringLiteral("proveedores"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Proveedor")),
        };
    }

    // cobrosp.DB
    add(QStringLiteral("cobp"), tdm1, QStringLiteral("cobrosp"));

    // caixa.db
    {
        // nomcta reads NOMBRE through cta (table cuentas), keyed by Cuenta. nomfpago reads through
        // fpagos, keyed by Fpago.
        ComponentDef &c = add(QStringLiteral("caixa"), tdm1, QStringLiteral("caixa"));
        c.lookups = {
            lookup(QStringLiteral("nomcta"), QStringLiteral("cta"), QStringLiteral("cuentas"),
                   QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("Cuenta")),
            lookup(QStringLiteral("nomfpago"), QStringLiteral("fpagos"), QStringLiteral("fpago"),
                   QStringLiteral("Nombre"), QStringLiteral("Codigo"), QStringLiteral("Fpago")),
        };
    }

    // planing.DB
    add(QStringLiteral("plan"), QStringLiteral("dlgplaning"), QStringLiteral("planing"));

    // The invoices of one prescriber (the prescriber editor's "Facturas"):
    // the invoice header's totals and look-ups, ordered by prescriber so
    // that the schema gives the view an index.
    {
        // Runs after every other component is declared and needs fra above. The match is copied
        // into c before append(), so growing the list cannot disturb the copy.
        const auto fra = std::find_if(components.cbegin(), components.cend(),
                                      [](const ComponentDef &d) { return d.name == QLatin1String("fra"); });
        ComponentDef c = *fra;
        c.name = QStringLiteral("prescripfra");
        c.owner = QStringLiteral("Tprescripdlg");
        // Gives the copy an order of its own. fra itself sets no order fields.
        c.orderFields = names(QStringLiteral("nprescriptor;SERIE;Numfra"));
        // The copy keeps fra's table, calculated fields, totals kind and lookups, but not its
        // deletion-log settings.
        c.logLabel.clear();
        c.logFields.clear();
        components.append(c);
    }

    return components;
}

} // namespace molvar

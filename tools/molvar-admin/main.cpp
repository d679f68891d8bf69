// molvar-admin: the lab's data from the command line - the data folder,
// the companies, CSV import, table export, read-only queries, report files
// to PDF, orders taken in, closed, transferred and deleted as the
// windows do, and the questions asked of the history (a batch's recall,
// the receivables' ageing). Exit
// status 0 on success; 1 with a message on standard error otherwise, and
// the usage text when the arguments are wrong.

#include "batchrecall.h"
#include "companybackup.h"
#include "companyservice.h"
#include "csvimporter.h"
#include "database.h"
#include "databaseerror.h"
#include "deliverynotes.h"
#include "demodatagenerator.h"
#include "documentheaders.h"
#include "documentintake.h"
#include "documentkind.h"
#include "directinvoices.h"
#include "emailsettings.h"
#include "folderlists.h"
#include "collections.h"
#include "invoices.h"
#include "chainverifier.h"
#include "verifactusettings.h"
#include "verificationurl.h"
#include "agencyschema.h"
#include "recordexport.h"
#include "rectifyinginvoices.h"
#include "httpsubmissiontransport.h"
#include "submissionqueue.h"
#include "invoiceseries.h"
#include "mailbatch.h"
#include "mailmessage.h"
#include "mailsender.h"
#include "noteinvoicing.h"
#include "paradoximport.h"
#include "enginesettings.h"
#include "expenseintake.h"
#include "fonttextmeasurer.h"
#include "insightvalues.h"
#include "readonlylogin.h"
#include "receivablesageing.h"
#include "readonlyquery.h"
#include "referencedata.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportpdf.h"
#include "reportrun.h"
#include "schemabuilder.h"
#include "secretstore.h"
#include "shippedreports.h"
#include "startertemplates.h"
#include "documentrenderer.h"
#include "declarationnumber.h"
#include "printeddocument.h"
#include "printkind.h"
#include "templatecatalog.h"
#include "documentmail.h"
#include "printdialogdef.h"
#include "workfolder.h"
#include "tablecomponent.h"
#include "tablerepair.h"
#include "tableexporter.h"
#include "tdm2.h"
#include "workorders.h"
#include "workspace.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <exception>
#include <memory>

using namespace molvar;

namespace {

// The program's name: it prefixes every message on standard error, becomes the application name in
// main, and is passed as the acting program to the calls that remove notes, invoices, work orders
// and collections and that record a collection.
const QString kProgram = QStringLiteral("molvar-admin");

// Printed to standard output with status 0 for --help or -h, and to standard error after the
// message of every UsageError. Its list of commands must follow the dispatch in run and the option
// parsing of each run function.
QString usageText()
{
    // The text is a single literal, so adding a command means adding its lines here as well as its
    // branch in run.
    return QStringLiteral(
        "Uso: molvar-admin [--home CARPETA] ORDEN [ARGUMENTOS]\n"
        "\n"
        "Órdenes:\n"
        "  init                                prepara la carpeta de datos, las tablas globales y las de cada empresa\n"
        "  company create CÓDIGO NOMBRE AÑO    crea una empresa\n"
        "  company list                        lista las empresas: código, nombre y año\n"
        "  company delete CÓDIGO               borra una empresa con todos sus datos\n"
        "  import EMPRESA TABLA ARCHIVO.csv    añade las filas de un CSV a una tabla\n"
        "  export EMPRESA TABLA [--format csv|json]\n"
        "                                      escribe una tabla en la salida estándar\n"
        "  sql EMPRESA \"SELECT ...\" [--timeout SEGUNDOS]\n"
        "                                      ejecuta una consulta de lectura (30 s como mucho)\n"
        "  report EMPRESA ARCHIVO.qr2 --pdf SALIDA.pdf [--param NOMBRE=VALOR ...]\n"
        "                                      imprime un informe en un PDF (ARCHIVO: una ruta o un\n"
        "                                      nombre de la carpeta REPORT)\n"
        "  print EMPRESA (note|declaration|order|invoice|invoice-declaration) [SERIE] NÚMERO --pdf SALIDA.pdf\n"
        "        [--template ARCHIVO]          imprime un documento en un PDF con la plantilla que los diálogos\n"
        "                                      proponen (la orden de trabajo, sin serie); la declaración toma\n"
        "                                      su número la primera vez\n"
        "  demo EMPRESA [--notes N] [--seed S]  llena una empresa vacía con datos de demostración\n"
        "  note add EMPRESA ARCHIVO.json       toma un albarán (cabecera y «lineas») y escribe su serie y número\n"
        "  note close EMPRESA SERIE NÚMERO     cierra un albarán abierto\n"
        "  note reopen EMPRESA SERIE NÚMERO    abre un albarán cerrado sin facturar\n"
        "  note delete EMPRESA SERIE NÚMERO    borra un albarán sin facturar con sus líneas\n"
        "  order add EMPRESA ARCHIVO.json      toma una orden de trabajo (cabecera y «lineas»)\n"
        "  order transfer EMPRESA NÚMERO       traspasa una orden de trabajo a un albarán nuevo\n"
        "  order delete EMPRESA NÚMERO         borra una orden de trabajo con sus líneas\n"
        "  invoice notes EMPRESA (--clinic N | --all-clinics) [--series S] [--date AAAA-MM-DD]\n"
        "                [--until AAAA-MM-DD]  factura a cada clínica sus albaranes cerrados hasta una fecha\n"
        "  invoice delete EMPRESA SERIE NÚMERO borra una factura sin cobros y devuelve sus albaranes (con\n"
        "                                      VERI*FACTU, una factura registrada se anula en lugar de borrarse)\n"
        "  invoice issue EMPRESA SERIE NÚMERO  emite una factura directa terminada: con VERI*FACTU la registra\n"
        "  expense add EMPRESA ARCHIVO.json    registra una factura de proveedor con sus pagos pendientes\n"
        "                                      y escribe su número de apunte\n"
        "  collect EMPRESA SERIE NÚMERO IMPORTE [--date AAAA-MM-DD] [--method N]\n"
        "                                      cobra una cantidad del cobro pendiente de una factura\n"
        "  collect delete EMPRESA CLAVE        borra un cobro y devuelve lo cobrado al cobro pendiente\n"
        "  backup EMPRESA [--to CARPETA]       copia de seguridad de la empresa y de las tablas globales,\n"
        "                                      comprobada (por omisión en la carpeta copias de los datos)\n"
        "  backup check ARCHIVO                comprueba una copia de seguridad\n"
        "  restore EMPRESA ARCHIVO             vuelve a poner las tablas de la empresa tal como están en la copia\n"
        "  verify EMPRESA                      verifica cada tabla (o «global»); estado 1 si alguna tiene errores\n"
        "  invoice direct EMPRESA ARCHIVO.json toma una factura directa (cabecera y «lineas») y escribe\n"
        "                                      su serie, número y total\n"
        "  mail EMPRESA --to DIRECCIÓN --subject ASUNTO [--body TEXTO] [--attach ARCHIVO ...] [--from DIRECCIÓN]\n"
        "                                      envía un correo con la configuración SMTP de la empresa; estado 1\n"
        "                                      si el servidor no lo acepta (se muestra su respuesta)\n"
        "       [--document (note|declaration|invoice|invoice-declaration) SERIE NÚMERO]\n"
        "                                      con --document, el documento impreso como «print» va adjunto, con\n"
        "                                      el asunto y el texto de su diálogo de impresión\n"
        "  verifactu on|off EMPRESA            activa (hace falta el NIF de la empresa) o desactiva VERI*FACTU\n"
        "  verifactu verify EMPRESA            recalcula la cadena de registros; estado 1 y el primer eslabón\n"
        "                                      roto si no es correcta\n"
        "  verifactu url EMPRESA SERIE NÚMERO  escribe la dirección de cotejo de una factura registrada\n"
        "  verifactu export EMPRESA [--from AAAA-MM-DD] [--to AAAA-MM-DD] --out ARCHIVO.xml\n"
        "                                      escribe los registros en el formato XML de la AEAT (más de mil:\n"
        "                                      ARCHIVO-2.xml, ...)\n"
        "  verifactu rectify EMPRESA --reason R1..R5 (--differences | --substitution) --amount BASE\n"
        "                [--vat TIPO] [--date AAAA-MM-DD] [--series S] SERIE NÚMERO [SERIE NÚMERO ...]\n"
        "                                      emite una factura rectificativa (serie «R» por omisión)\n"
        "  verifactu endpoint EMPRESA URL|default  el servicio de envío (por omisión el de pruebas de la AEAT)\n"
        "  verifactu certificate EMPRESA ARCHIVO.p12  el certificado de la empresa; su contraseña, de la\n"
        "                                      entrada estándar, va al almacén de secretos\n"
        "  verifactu send EMPRESA              envía los registros pendientes (mil como mucho, respetando la\n"
        "                                      espera de la AEAT); estado 1 si no se pudo enviar\n"
        "  migrate EMPRESA CARPETA [--dry-run] importa las tablas Paradox de otra instalación en una empresa\n"
        "                                      existente y vacía; con --dry-run informa sin escribir nada\n"
        "  recall EMPRESA LOTE [--containing] [--material CÓDIGO] [--from FECHA] [--to FECHA] [--csv ARCHIVO]\n"
        "                                      albaranes y facturas directas con ese lote, por clínica\n"
        "                                      (--containing: lotes que contienen el texto)\n"
        "  ageing EMPRESA [--date FECHA]       antigüedad de los cobros pendientes por clínica a una fecha\n"
        "                                      (hoy si no se indica)\n"
        "\n"
        "FECHA se escribe dd/mm/aaaa o aaaa-mm-dd.\n"
        "\n"
        "EMPRESA es el código de una empresa, o «global» para las tablas globales.\n"
        "La carpeta de datos es --home, si no $MOLVAR_HOME, si no ~/Molvar; el motor\n"
        "de base de datos se lee de molvar.ini.\n");
}

// Wrong arguments: the message is followed by the usage text.
struct UsageError
{
    // Printed after the program name and a colon, then a blank line and the usage text. UsageError
    // does not derive from std::exception, so main needs its own catch clause for it, placed
    // before the generic one.
    QString message;
};

// Converts to UTF-8 and writes the bytes as they are, with no newline added, so every caller ends
// its text with one itself.
void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Standard output as a device for the exporters. Closed (and so flushed)
// by its owner before the exit status is decided, so that a failed write
// is an error too.
class StandardOutput
{
public:
    // The QFile wraps the C stdout stream, so what the exporters write through device() goes into
    // the same stream that print writes to.
    StandardOutput() { m_file.open(stdout, QIODevice::WriteOnly); }
    QIODevice &device() { return m_file; }
    // Only the success path of a command calls this. An exception thrown earlier skips the flush
    // and reaches main as that exception's own error.
    void finish()
    {
        // A failed flush becomes a DatabaseError, which main reports with exit status 1, so output
        // that never reached its destination (for example a full disk behind a redirect) does not
        // end in status 0.
        if (!m_file.flush())
            throw DatabaseError(OtherError, QStringLiteral("No se puede escribir en la salida estándar"));
    }

private:
    // Opened on stdout in the constructor and kept for the lifetime of the object.
    QFile m_file;
};

// Requires an exact count, not a minimum. For example, «import» with two arguments, or with four,
// ends in the usage error that names the command, followed by the usage text.
void expectCount(const QStringList &args, qsizetype count, const QString &command)
{
    if (args.size() != count)
        throw UsageError{QStringLiteral("número de argumentos incorrecto para «%1»").arg(command)};
}

// Any spelling, such as "GLOBAL" or "Global", selects the global tables, and that choice is made
// before any company-code check runs.
bool isGlobal(const QString &code)
{
    return code.compare(QLatin1String("global"), Qt::CaseInsensitive) == 0;
}

// The global tables, refusing a data folder that was never initialised
// (opening the SQLite file would otherwise leave an empty one behind).
std::unique_ptr<Database> openGlobal(const Workspace &ws)
{
    // One message serves both refusals below, so the user is always told to run init, whichever
    // check failed.
    const QString notReady = QStringLiteral("La carpeta de datos %1 no está preparada: ejecute «molvar-admin init»")
                                 .arg(ws.folder().root());
    // With SQLite the file is checked for before it is opened. With other engines nothing is
    // created by opening, so the empresas table is the only test.
    if (ws.engine().engine == Engine::Sqlite && !QFileInfo::exists(ws.folder().globalDatabaseFile()))
        throw DatabaseError(OtherError, notReady);
    std::unique_ptr<Database> db = ws.openGlobal();
    // The empresas table is the sign that init has run. A database that opens but lacks it is
    // refused in the same way.
    if (!db->hasTable(QStringLiteral("empresas")))
        throw DatabaseError(OtherError, notReady);
    return db;
}

// Runs two checks in order: the form of the code first, then whether the company exists. A
// malformed code is therefore reported as not valid rather than as missing.
void checkCompanyCode(const Workspace &ws, const QString &code)
{
    if (!CompanyService::isValidCode(code))
        throw DatabaseError(OtherError, QStringLiteral("Código de empresa no válido: %1").arg(code));
    if (!ws.companyExists(code))
        throw DatabaseError(OtherError, QStringLiteral("No existe la empresa %1").arg(code));
}

// The database of a company, or the global one for "global".
std::unique_ptr<Database> openTarget(const Workspace &ws, const QString &code)
{
    // "global" goes to openGlobal, with its readiness check, and never through the company-code
    // validation.
    if (isGlobal(code))
        return openGlobal(ws);
    checkCompanyCode(ws, code);
    return ws.openCompany(code);
}

// The steps depend on their order: initialize first, so that openGlobal's checks pass; then the
// schema of each company; then the report files before the catalogues that refer to them; and the
// PostgreSQL login last.
void runInit(const Workspace &ws, const QStringList &args)
{
    expectCount(args, 0, QStringLiteral("init"));
    // Must run before any openGlobal, which refuses a folder whose global tables are missing.
    ws.initialize();
    // A new installation starts with the provinces; a lab's own are kept.
    ReferenceData::fillProvinces(*openGlobal(ws));
    // Companies made by an earlier version get the tables and indexes
    // declared since (building the schema only adds what is missing).
    {
        // Tdm2 takes ownership of the global database. Each company is opened for a single
        // statement, and its database is released when that statement ends, so only one company is
        // open at a time.
        Tdm2 globals(openGlobal(ws));
        for (const CompanyService::Company &c : CompanyService(ws, globals).list())
            SchemaBuilder::create(*ws.openCompany(c.code), DatabaseKind::Company);
    }
    // The shipped report files and the starter templates; those the lab
    // already has are kept. A company with an empty template catalogue gets
    // the starter entries.
    ShippedReports::install(ws.folder().reportFolder());
    StarterTemplates::install(ws.folder().reportFolder());
    {
        // A second pass over the companies, made only after the starter template files have been
        // installed in the REPORT folder.
        Tdm2 globals(openGlobal(ws));
        for (const CompanyService::Company &c : CompanyService(ws, globals).list())
            StarterTemplates::fillCatalogue(*ws.openCompany(c.code));
    }
    // Printed before the PostgreSQL step. If that step later throws, the folder has still been
    // reported as prepared, yet the exit status is 1.
    print(stdout, QStringLiteral("Carpeta de datos preparada: %1\n").arg(ws.folder().root()));
    // Only PostgreSQL gets a read-only login here. For any other engine, init ends at this point
    // with status 0.
    if (ws.engine().engine != Engine::Postgresql)
        return;
    // The login that «sql» runs as: created here when the server lets this
    // user create roles, and named in molvar.ini.
    const bool named = !ws.engine().readOnlyUser.isEmpty();
    // A login already named in molvar.ini is used as it is. Otherwise the default name derived
    // from the engine settings is used.
    const QString login = named ? ws.engine().readOnlyUser : ReadOnlyLogin::defaultName(ws.engine());
    // A false result is only a warning: init still ends with status 0, and «sql» stays unusable
    // until the login exists.
    if (!ReadOnlyLogin::prepare(*openGlobal(ws), login)) {
        print(stdout, QStringLiteral("Aviso: el usuario %1 de PostgreSQL no puede crear roles, así que no hay usuario "
                                     "de sólo lectura «%2» y «molvar-admin sql» no funcionará hasta que se cree "
                                     "(vea README).\n")
                          .arg(ws.engine().user, login));
        return;
    }
    // Only a login that was not already named needs to be saved in molvar.ini. If saving fails,
    // the exit status is 1 even though the role was prepared on the server.
    if (!named && !EngineSettings::saveReadOnlyUser(login))
        throw DatabaseError(OtherError, QStringLiteral("No se puede escribir %1").arg(EngineSettings::iniFile()));
    print(stdout, QStringLiteral("Usuario de sólo lectura de las consultas: %1\n").arg(login));
}

// The first word chooses create, list or delete. The remaining words are counted exactly for each
// action.
void runCompany(const Workspace &ws, const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError{QStringLiteral("falta la orden de «company»: create, list o delete")};
    const QString action = args.first();
    const QStringList rest = args.mid(1);
    if (action == QLatin1String("create")) {
        expectCount(rest, 3, QStringLiteral("company create"));
        bool ok = false;
        // toInt fails on text such as "20x4". The range accepts 1 to 9999, so "0" and "10000" are
        // refused as usage errors before anything is opened.
        const int year = rest.at(2).toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            throw UsageError{QStringLiteral("año no válido: %1").arg(rest.at(2))};
        Tdm2 globals(openGlobal(ws));
        // The company's tables must exist before the two calls below open its database.
        CompanyService(ws, globals).create(rest.at(0), rest.at(1), year);
        // A new company invoices under VERI*FACTU (its NIF is asked for
        // when it first invoices).
        VerifactuSettings::startOn(*ws.openCompany(rest.at(0)));
        // Each call opens its own connection, and each connection is released when its statement
        // ends.
        StarterTemplates::fillCatalogue(*ws.openCompany(rest.at(0)));
        print(stdout, QStringLiteral("Empresa %1 creada\n").arg(rest.at(0)));
    } else if (action == QLatin1String("list")) {
        expectCount(rest, 0, QStringLiteral("company list"));
        Tdm2 globals(openGlobal(ws));
        QString text;
        // One company per line with three tab-separated fields: code, name and year. The code and
        // the name pass through the same escaping that the «sql» command uses.
        for (const CompanyService::Company &c : CompanyService(ws, globals).list()) {
            text += ReadOnlyQuery::escape(c.code) + QLatin1Char('\t') + ReadOnlyQuery::escape(c.name)
                + QLatin1Char('\t') + QString::number(c.year) + QLatin1Char('\n');
        }
        print(stdout, text);
    } else if (action == QLatin1String("delete")) {
        // Unlike checkCompanyCode, this path accepts a company that is only listed in the global
        // table, or only present in the workspace.
        expectCount(rest, 1, QStringLiteral("company delete"));
        const QString code = rest.at(0);
        Tdm2 globals(openGlobal(ws));
        CompanyService service(ws, globals);
        if (!CompanyService::isValidCode(code))
            throw DatabaseError(OtherError, QStringLiteral("Código de empresa no válido: %1").arg(code));
        bool listed = false;
        for (const CompanyService::Company &c : service.list())
            listed = listed || c.code == code;
        // The refusal needs both conditions to be absent. A company that is listed without its
        // data, or whose data exists without a listing, can still be deleted.
        if (!listed && !ws.companyExists(code))
            throw DatabaseError(OtherError, QStringLiteral("No existe la empresa %1").arg(code));
        service.remove(code);
        print(stdout, QStringLiteral("Empresa %1 borrada\n").arg(code));
    } else {
        throw UsageError{QStringLiteral("orden desconocida: company %1").arg(action)};
    }
}

// Every DatabaseError in the block is rethrown with a note that no row was imported, including
// errors from opening the target. This matches CsvImporter's all-or-nothing transaction.
void runImport(const Workspace &ws, const QStringList &args)
{
    expectCount(args, 3, QStringLiteral("import"));
    try {
        // Opened inside the try, so an unknown company or an uninitialised folder also ends with
        // the note.
        std::unique_ptr<Database> db = openTarget(ws, args.at(0));
        const qint64 rows = CsvImporter(*db).importFile(args.at(1), args.at(2));
        print(stdout, QStringLiteral("%1 filas importadas en %2\n").arg(rows).arg(args.at(1)));
    } catch (const DatabaseError &e) {
        // The error's code and detail are kept; only the message gets the extra line.
        throw DatabaseError(e.code(), e.message() + QStringLiteral("\nNo se ha importado ninguna fila."), e.detail());
    }
}

// Options may appear anywhere among the two positional words. A repeated --format is allowed, and
// the last one wins.
void runExport(const Workspace &ws, const QStringList &args)
{
    QStringList positional;
    TableExporter::Format format = TableExporter::Format::Csv;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        QString value;
        if (a == QLatin1String("--format")) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el formato después de --format")};
            value = args.at(++i);
        } else if (a.startsWith(QLatin1String("--format="))) {
            // Skips the nine characters of "--format=", so "--format=json" yields "json".
            value = a.mid(9);
        } else if (a.startsWith(QLatin1String("--"))) {
            // Any other word starting with "--" is refused. Everything else is taken as the
            // company or the table.
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(a)};
        } else {
            positional.append(a);
            continue;
        }
        if (value == QLatin1String("csv"))
            format = TableExporter::Format::Csv;
        else if (value == QLatin1String("json"))
            format = TableExporter::Format::Json;
        else
            throw UsageError{QStringLiteral("formato desconocido: %1 (csv o json)").arg(value)};
    }
    expectCount(positional, 2, QStringLiteral("export"));
    // The database is opened before standard output is wrapped, so an unknown company fails before
    // any output is started.
    std::unique_ptr<Database> db = openTarget(ws, positional.at(0));
    StandardOutput out;
    TableExporter(*db).exportTable(positional.at(1), format, out.device());
    // Reached only when the export returned. The flush decides whether the command succeeded.
    out.finish();
}

// Only --timeout is parsed here. Any other word, including one starting with a dash, becomes
// positional and is refused by the count check if it adds a third word.
void runSql(const Workspace &ws, const QStringList &args)
{
    QStringList positional;
    ReadOnlySession::Limits limits;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        QString value;
        if (a == QLatin1String("--timeout")) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("faltan los segundos después de --timeout")};
            value = args.at(++i);
        } else if (a.startsWith(QLatin1String("--timeout="))) {
            // Skips the ten characters of "--timeout=".
            value = a.mid(10);
        } else {
            positional.append(a);
            continue;
        }
        bool ok = false;
        limits.timeoutSeconds = value.toInt(&ok);
        // Accepts 1 to 86400 seconds, that is, one day at most. "0" or "abc" is a usage error.
        if (!ok || limits.timeoutSeconds < 1 || limits.timeoutSeconds > 86400)
            throw UsageError{QStringLiteral("segundos no válidos para --timeout: %1").arg(value)};
    }
    expectCount(positional, 2, QStringLiteral("sql"));
    const QString code = positional.at(0);
    // The query gets a read-only session of its own; nothing here opens
    // the data for writing.
    std::unique_ptr<ReadOnlyQuery> query;
    if (isGlobal(code)) {
        // Called only for its readiness check. The database it returns is released at once, and
        // the query uses the location of the global tables instead.
        openGlobal(ws);
        query = std::make_unique<ReadOnlyQuery>(ws.engine(), DatabaseKind::Global, ws.globalLocation(), limits);
    } else {
        // The code is validated and the company must exist before a read-only query is pointed at
        // its location.
        checkCompanyCode(ws, code);
        query = std::make_unique<ReadOnlyQuery>(ws.engine(), DatabaseKind::Company, ws.companyLocation(code), limits);
    }
    StandardOutput out;
    query->run(positional.at(1), out.device());
    out.finish();
}

// A report file run without windows: its queries on the read-only path,
// its parameters from --param, its pages to a PDF file.
void runReport(const Workspace &ws, const QStringList &args)
{
    QStringList positional;
    QString pdf;
    QList<std::pair<QString, QString>> params;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--pdf")) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el archivo después de --pdf")};
            // A repeated --pdf replaces the earlier one. Only the last is written.
            pdf = args.at(++i);
        } else if (a == QLatin1String("--param")) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta NOMBRE=VALOR después de --param")};
            const QString assignment = args.at(++i);
            // The first '=' splits the pair: "a=b=c" gives the name "a" and the value "b=c", and
            // "a=" gives an empty value. "=x" and "x" have no name and are refused.
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            if (eq <= 0)
                throw UsageError{QStringLiteral("parámetro no válido (NOMBRE=VALOR): %1").arg(assignment)};
            params.append({assignment.left(eq), assignment.mid(eq + 1)});
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(a)};
        } else {
            positional.append(a);
        }
    }
    expectCount(positional, 2, QStringLiteral("report"));
    if (pdf.isEmpty())
        throw UsageError{QStringLiteral("falta --pdf SALIDA.pdf")};

    const QString code = positional.at(0);
    QString path = positional.at(1);
    // A path that exists, or an absolute one, is used as given. A relative name that does not
    // exist is looked up in the REPORT folder.
    if (!QFileInfo::exists(path) && QFileInfo(path).isRelative())
        path = ReportFile::resolve(ws.folder().reportFolder(), path);
    // Checked after resolution, but the message names the report as the user typed it.
    if (!QFileInfo(path).isFile())
        throw ReportError(QStringLiteral("No existe el informe %1").arg(positional.at(1)));
    // Text values, read by ReportRun as the parameters' types say.
    ReportRun::Request request;
    request.path = path;
    for (const auto &[name, value] : params)
        request.parameters.insert(name, value);

    // The report reads through a read-only session with default limits. No writable database is
    // opened here.
    std::unique_ptr<ReadOnlySession> session;
    if (isGlobal(code)) {
        openGlobal(ws);
        session = std::make_unique<ReadOnlySession>(ws.engine(), DatabaseKind::Global, ws.globalLocation(),
                                                    ReadOnlySession::Limits{});
    } else {
        checkCompanyCode(ws, code);
        session = std::make_unique<ReadOnlySession>(ws.engine(), DatabaseKind::Company, ws.companyLocation(code),
                                                    ReadOnlySession::Limits{});
    }
    const ReportDocument document = ReportRun::run(*session, request);
    ReportPdf::write(document, pdf);
    // The page count comes from the document returned by ReportRun, which is the same document
    // that was written to the PDF.
    print(stdout, QStringLiteral("%1: %2 páginas\n").arg(pdf).arg(document.pages.size()));
}

// The document named by `words` (KIND [SERIE] NUMBER; a work order has
// no series), checked as the command line gives it.
struct DocumentKey
{
    // The kind decides the word count: two words for a work order, three for every other kind.
    PrintKind kind = PrintKind::Note;
    // Empty for a work order. Otherwise one uppercased letter or digit.
    QString series;
    // A whole number of at least 1, kept as a double.
    double number = 0;
};

// How many words the document of `kindWord` takes, kind included.
qsizetype documentWords(const QString &kindWord)
{
    const std::optional<PrintKind> kind = PrintKinds::fromWord(kindWord);
    if (!kind)
        throw UsageError{QStringLiteral("documento desconocido: %1 (note, declaration, order, invoice o invoice-declaration)")
                             .arg(kindWord)};
    return *kind == PrintKind::WorkOrder ? 2 : 3;
}

// The kind word is checked first, then the exact count for that kind, then the series and the
// number.
DocumentKey documentKey(const QStringList &words, const QString &command)
{
    if (words.isEmpty())
        throw UsageError{QStringLiteral("falta el documento de «%1»").arg(command)};
    const qsizetype count = documentWords(words.first());
    // The command in the message gets the kind word added, so it reads, for example, «print note».
    expectCount(words, count, command + QLatin1Char(' ') + words.first());
    DocumentKey key;
    key.kind = *PrintKinds::fromWord(words.first());
    if (count == 3) {
        // Trimmed and uppercased before the check. " a" becomes "A" and is accepted, while "AB" or
        // "-" is refused.
        key.series = words.at(1).trimmed().toUpper();
        if (key.series.size() != 1 || !key.series.at(0).isLetterOrNumber())
            throw UsageError{QStringLiteral("serie no válida: %1").arg(words.at(1))};
    }
    bool ok = false;
    const QString numberText = words.last();
    key.number = numberText.toDouble(&ok);
    // The floor test refuses fractions: "12.5" parses, but 12.5 differs from its floor, 12, so it
    // is a usage error, and so are "0" and "-3".
    if (!ok || key.number < 1 || key.number != std::floor(key.number))
        throw UsageError{QStringLiteral("número no válido: %1").arg(numberText)};
    return key;
}

// Prints the document into `pdf` with `templateFile`, else the template the
// print dialogs would preselect; a declaration takes its number the first
// time. Returns the document as printed and sets the page count.
PrintedDocument printToPdf(const Workspace &ws, const QString &code, const DocumentKey &key, const QString &templateFile,
                           const QString &pdf, qsizetype *pages)
{
    // Only the readiness check is wanted here. The global database is released at once.
    openGlobal(ws);
    checkCompanyCode(ws, code);
    const QString reportFolder = ws.folder().reportFolder();
    QString path;
    PrintedDocument document;
    {
        std::unique_ptr<Database> db = ws.openCompany(code);
        document = PrintedDocument::load(*db, key.kind, key.series, key.number);
        // An explicit template is resolved in the same way as a report path: used as given when it
        // exists or is absolute, and otherwise looked up in the REPORT folder.
        if (!templateFile.isEmpty()) {
            path = templateFile;
            if (!QFileInfo::exists(path) && QFileInfo(path).isRelative())
                path = ReportFile::resolve(reportFolder, path);
        } else {
            // Filled before the lookup, so a company whose catalogue is empty still finds the
            // starter entries.
            StarterTemplates::fillCatalogue(*db);
            const QList<PrintTemplate> entries = TemplateCatalog::ofKind(*db, document.templateKind());
            // The choice depends on the company's stored value of the document's default
            // parameter. A negative result means no entry of that kind could be chosen.
            const qsizetype chosen =
                TemplateCatalog::preselect(entries, TemplateCatalog::parameterValue(*db, document.defaultParameter()));
            if (chosen < 0)
                throw ReportError(QStringLiteral("No hay ninguna plantilla de tipo %1 en el catálogo").arg(document.templateKind()));
            path = TemplateCatalog::filePath(reportFolder, entries.at(chosen));
        }
        if (!QFileInfo(path).isFile())
            throw ReportError(QStringLiteral("No existe el informe %1").arg(path));
        // The number is assigned only after a template file has been found. A print that fails on
        // its template therefore leaves the declaration unnumbered.
        if (PrintKinds::isDeclaration(key.kind))
            DeclarationNumber::assign(*db, document);
    }
    ReadOnlySession session(ws.engine(), DatabaseKind::Company, ws.companyLocation(code), ReadOnlySession::Limits{});
    *pages = DocumentRenderer::writePdf(session, path, document.reportParameters(), pdf);
    return document;
}

// A document printed without windows, with the template the print dialogs
// would preselect (or --template), to a PDF file.
void runPrint(const Workspace &ws, const QStringList &args)
{
    QStringList positional;
    QString pdf;
    QString templateFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--pdf") || a == QLatin1String("--template")) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el archivo después de %1").arg(a)};
            (a == QLatin1String("--pdf") ? pdf : templateFile) = args.at(++i);
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(a)};
        } else {
            positional.append(a);
        }
    }
    if (positional.size() < 2)
        throw UsageError{QStringLiteral("faltan la empresa y el documento de «print»")};
    // Everything after the company must be exactly the document's words. Extra words are refused,
    // and the document is checked before the absence of --pdf is.
    const DocumentKey key = documentKey(positional.mid(1), QStringLiteral("print"));
    if (pdf.isEmpty())
        throw UsageError{QStringLiteral("falta --pdf SALIDA.pdf")};
    qsizetype pages = 0;
    // The printed document that is returned is not needed here; only the page count is printed.
    printToPdf(ws, positional.at(0), key, templateFile, pdf, &pages);
    print(stdout, QStringLiteral("%1: %2 páginas\n").arg(pdf).arg(pages));
}

// Defined after run. These declarations let run dispatch to them. Those returning int pass their
// own exit status back through run.
void runDemo(const Workspace &ws, QStringList args);
void runNote(const Workspace &ws, const QStringList &args);
void runOrder(const Workspace &ws, const QStringList &args);
int runInvoice(const Workspace &ws, const QStringList &args);
void runExpense(const Workspace &ws, const QStringList &args);
void runCollect(const Workspace &ws, const QStringList &args);
void runBackup(const Workspace &ws, const QStringList &args);
void runRestore(const Workspace &ws, const QStringList &args);
int runVerify(const Workspace &ws, const QStringList &args);
int runVerifactu(const Workspace &ws, const QStringList &args);
int runMail(const Workspace &ws, const QStringList &args);
void runMigrate(const Workspace &ws, const QStringList &args);
void runRecall(const Workspace &ws, const QStringList &args);
void runAgeing(const Workspace &ws, const QStringList &args);

// Turns the arguments, without the program name, into an exit status. A usage or data error is
// thrown for main to report.
int run(const QStringList &arguments)
{
    QStringList args = arguments;
    QString home;
    // Options of the program come before the command.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("-"))) {
        const QString option = args.takeFirst();
        // Help ends the run before any workspace is built, so it works even when the data folder
        // is missing.
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            print(stdout, usageText());
            return 0;
        }
        if (option == QLatin1String("--home")) {
            if (args.isEmpty())
                throw UsageError{QStringLiteral("falta la carpeta después de --home")};
            home = args.takeFirst();
        } else if (option.startsWith(QLatin1String("--home="))) {
            // Skips the seven characters of "--home=".
            home = option.mid(7);
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(option)};
        }
    }
    if (args.isEmpty())
        throw UsageError{QStringLiteral("falta la orden")};

    const QString command = args.takeFirst();
    // home stays empty when no --home was given. Every command receives this one workspace.
    const Workspace ws = Workspace::fromEnvironment(home);
    // Commands that return an exit status pass it back. All the others fall through to status 0,
    // and any failure leaves as an exception.
    if (command == QLatin1String("init"))
        runInit(ws, args);
    else if (command == QLatin1String("company"))
        runCompany(ws, args);
    else if (command == QLatin1String("import"))
        runImport(ws, args);
    else if (command == QLatin1String("export"))
        runExport(ws, args);
    else if (command == QLatin1String("sql"))
        runSql(ws, args);
    else if (command == QLatin1String("report"))
        runReport(ws, args);
    else if (command == QLatin1String("print"))
        runPrint(ws, args);
    else if (command == QLatin1String("note"))
        runNote(ws, args);
    else if (command == QLatin1String("order"))
        runOrder(ws, args);
    else if (command == QLatin1String("invoice"))
        return runInvoice(ws, args);
    else if (command == QLatin1String("expense"))
        runExpense(ws, args);
    else if (command == QLatin1String("collect"))
        runCollect(ws, args);
    else if (command == QLatin1String("demo"))
        runDemo(ws, args);
    else if (command == QLatin1String("backup"))
        runBackup(ws, args);
    else if (command == QLatin1String("restore"))
        runRestore(ws, args);
    else if (command == QLatin1String("verify"))
        return runVerify(ws, args);
    else if (command == QLatin1String("mail"))
        return runMail(ws, args);
    else if (command == QLatin1String("verifactu"))
        return runVerifactu(ws, args);
    else if (command == QLatin1String("migrate"))
        runMigrate(ws, args);
    else if (command == QLatin1String("recall"))
        runRecall(ws, args);
    else if (command == QLatin1String("ageing"))
        runAgeing(ws, args);
    else
        throw UsageError{QStringLiteral("orden desconocida: %1").arg(command)};
    return 0;
}

// demo CODE [--notes N] [--seed S]: fills an empty company; the provinces
// and towns of the global tables too when they are empty.
// migrate CODE FOLDER [--dry-run]: the Paradox tables of another
// installation into an existing company that holds no rows (create it first
// with "company create"); progress on standard error, the report on
// standard output.
void runMigrate(const Workspace &ws, const QStringList &args)
{
    // --dry-run may appear anywhere. Any other "--" word is refused, and the rest must be the
    // company and the folder.
    QStringList positional;
    bool dryRun = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--dry-run"))
            dryRun = true;
        else if (a.startsWith(QLatin1String("--")))
            throw UsageError{QStringLiteral("opción de «migrate» no válida: %1").arg(a)};
        else
            positional.append(a);
    }
    expectCount(positional, 2, QStringLiteral("migrate"));
    const QString code = positional.at(0);
    // Refused before any check of the code, as a usage error with the usage text.
    if (isGlobal(code))
        throw UsageError{QStringLiteral("«migrate» importa en una empresa, no en las tablas globales")};
    checkCompanyCode(ws, code);
    std::unique_ptr<Database> db = ws.openCompany(code);
    ParadoxImport import(*db);
    import.setDryRun(dryRun);
    import.setProgress([](const QString &table, qint64 done, qint64 rows) {
        print(stderr, QStringLiteral("%1: %2 de %3 filas\n").arg(table).arg(done).arg(rows));
    });
    try {
        print(stdout, import.run(positional.at(1)).text());
    } catch (const DatabaseError &e) {
        // The same note as for «import». The code and detail of the error are kept.
        throw DatabaseError(e.code(), e.message() + QStringLiteral("\nNo se ha importado ninguna fila."), e.detail());
    }
}

// args is taken by value because takeFirst consumes it: the code first, then option and value
// pairs.
void runDemo(const Workspace &ws, QStringList args)
{
    if (args.isEmpty())
        throw UsageError{QStringLiteral("falta la empresa de «demo»")};
    const QString code = args.takeFirst();
    if (isGlobal(code))
        throw UsageError{QStringLiteral("«demo» llena una empresa, no las tablas globales")};
    DemoDataGenerator::Options options;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // Each option must be --notes or --seed and must have a value after it. An unknown option,
        // or one left at the end, is refused.
        if ((option != QLatin1String("--notes") && option != QLatin1String("--seed")) || args.isEmpty())
            throw UsageError{QStringLiteral("opción de «demo» no válida: %1").arg(option)};
        bool ok = false;
        // toLongLong refuses "1.5" and text that is not a number. Negative values are refused too,
        // so the cast to quint64 below keeps the value unchanged.
        const qint64 value = args.takeFirst().toLongLong(&ok);
        if (!ok || value < 0)
            throw UsageError{QStringLiteral("valor no válido para %1").arg(option)};
        if (option == QLatin1String("--notes"))
            options.notes = value;
        else
            options.seed = quint64(value);
    }
    // Opened before the company check, both for its readiness test and because the generator
    // receives the global database as well.
    std::unique_ptr<Database> global = openGlobal(ws);
    checkCompanyCode(ws, code);
    std::unique_ptr<Database> company = ws.openCompany(code);
    DemoDataGenerator generator(*company, global.get());
    QString lastStage;
    // Prints a line only when a stage starts or finishes. A stage reporting 1 to 5000 gives "1 de
    // 5000" and "5000 de 5000".
    generator.setProgress([&lastStage](const QString &stage, qint64 done, qint64 total) {
        if (stage != lastStage || done == total) {
            print(stderr, QStringLiteral("%1: %2 de %3\n").arg(stage).arg(done).arg(total));
            lastStage = stage;
        }
    });
    const DemoDataGenerator::Result r = generator.run(options);
    // The elapsed time is shown in seconds with one decimal: 12345 ms becomes "12.3".
    print(stdout, QStringLiteral("Empresa %1: %2 clínicas, %3 pacientes, %4 artículos, %5 albaranes con %6 líneas, "
                                 "%7 facturas, %8 cobros pendientes (%9 s)\n")
                      .arg(code).arg(r.clinics).arg(r.patients).arg(r.articles).arg(r.notes).arg(r.lines)
                      .arg(r.invoices).arg(r.pending).arg(double(r.elapsedMs) / 1000.0, 0, 'f', 1));
}


// A company's database for the document commands (never the global one).
std::unique_ptr<Database> openCompany(const Workspace &ws, const QString &code)
{
    checkCompanyCode(ws, code);
    return ws.openCompany(code);
}

// Reads the whole file into memory. An open failure names the path and Qt's reason.
QByteArray readInput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(OtherError, QStringLiteral("No se puede leer %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

double documentNumber(const QString &text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !DocumentHeaders::isValidNumberText(text))
        throw UsageError{QStringLiteral("número no válido: %1").arg(text)};
    return number;
}

// Formatting with 'f' and no decimals keeps large numbers whole: series "A" and number 1234567
// give "A 1234567", not an exponent form.
QString documentText(const QString &series, double number)
{
    return series + QLatin1Char(' ') + QString::number(number, 'f', 0);
}

void runNote(const Workspace &ws, const QStringList &args)
{
    // value(0) yields an empty string when there are no arguments, which ends in the
    // unknown-action error.
    const QString action = args.value(0);
    if (action == QLatin1String("add")) {
        expectCount(args, 3, QStringLiteral("note add"));
        auto db = openCompany(ws, args.at(1));
        // Prints what was stored, which names the note's series and number.
        const auto stored = DocumentIntake::add(*db, DocumentKind::note(), readInput(args.at(2)));
        print(stdout, stored.text() + QLatin1Char('\n'));
        return;
    }
    if (action != QLatin1String("close") && action != QLatin1String("reopen") && action != QLatin1String("delete"))
        throw UsageError{QStringLiteral("orden de albaranes desconocida: %1").arg(action)};
    expectCount(args, 4, QStringLiteral("note ") + action);
    const QString series = args.at(2);
    // The number is validated before the database opens, so a bad number is a usage error that
    // touches no data.
    const double number = documentNumber(args.at(3));
    auto db = openCompany(ws, args.at(1));
    const QString missing = QStringLiteral("No existe el albarán %1").arg(documentText(series, number));
    if (action == QLatin1String("delete")) {
        // A removed note prints nothing. An invoiced or missing note becomes an error with exit
        // status 1.
        switch (DeliveryNotes::remove(*db, series, number, kProgram)) {
        case DeliveryNotes::RemoveResult::Removed: return;
        case DeliveryNotes::RemoveResult::Invoiced:
            throw DatabaseError(OtherError, DeliveryNotes::invoicedDeleteMessage().trimmed());
        case DeliveryNotes::RemoveResult::NotFound: throw DatabaseError(OtherError, missing);
        }
        // Reached only for a result outside the cases handled above.
        return;
    }
    // close and reopen find the note by its key, series and number, in the cabalb table.
    TableComponent notes(*db, QStringLiteral("cabalb"));
    notes.open();
    if (!notes.findKey({series, number}))
        throw DatabaseError(OtherError, missing);
    if (action == QLatin1String("close")) {
        // The checks run on the found record before any change, so a refused close or reopen
        // leaves the note as it was.
        if (!DeliveryNotes::canClose(notes.record()))
            throw DatabaseError(OtherError, DeliveryNotes::closeRefusedMessage().trimmed());
        DeliveryNotes::close(notes, DeliveryNotes::CloseFrom::List);
    } else {
        if (!DeliveryNotes::canReopen(notes.record()))
            throw DatabaseError(OtherError, QStringLiteral("El albarán %1 no está cerrado o ya está facturado")
                                                .arg(documentText(series, number)));
        DeliveryNotes::reopen(notes);
    }
}

// expense add CODE FILE.json: a supplier invoice with its payables, as the
// editor stores it; prints its entry number.
void runExpense(const Workspace &ws, const QStringList &args)
{
    const QString action = args.value(0);
    if (action != QLatin1String("add"))
        throw UsageError{QStringLiteral("orden de gastos desconocida: %1").arg(action)};
    expectCount(args, 3, QStringLiteral("expense add"));
    auto db = openCompany(ws, args.at(1));
    const double entry = ExpenseIntake::add(*db, readInput(args.at(2)));
    print(stdout, QString::number(entry, 'f', 0) + QLatin1Char('\n'));
}

// Work orders always use series "A". Only the number is taken from the arguments.
void runOrder(const Workspace &ws, const QStringList &args)
{
    const QString action = args.value(0);
    if (action == QLatin1String("add")) {
        expectCount(args, 3, QStringLiteral("order add"));
        auto db = openCompany(ws, args.at(1));
        const auto stored = DocumentIntake::add(*db, DocumentKind::workOrder(), readInput(args.at(2)));
        print(stdout, stored.text() + QLatin1Char('\n'));
        return;
    }
    if (action != QLatin1String("transfer") && action != QLatin1String("delete"))
        throw UsageError{QStringLiteral("orden de órdenes de trabajo desconocida: %1").arg(action)};
    expectCount(args, 3, QStringLiteral("order ") + action);
    const QString series = QStringLiteral("A");
    const double number = documentNumber(args.at(2));
    auto db = openCompany(ws, args.at(1));
    if (action == QLatin1String("transfer")) {
        // Returns the number of the new note, which is printed with series "A".
        const double note = WorkOrders::transfer(*db, series, number);
        print(stdout, documentText(QStringLiteral("A"), note) + QLatin1Char('\n'));
        return;
    }
    // Only NotFound is reported. Any other result ends quietly with status 0.
    if (WorkOrders::remove(*db, series, number, kProgram) == WorkOrders::RemoveResult::NotFound)
        throw DatabaseError(OtherError, QStringLiteral("No existe la orden de trabajo %1").arg(documentText(series, number)));
}


// Accepts only the ISO form aaaa-mm-dd. The dd/mm/aaaa form is refused here, unlike in
// typedDateOption.
QDate dateOption(const QString &text, const QString &option)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw UsageError{QStringLiteral("fecha no válida para %1: %2").arg(option, text)};
    return date;
}

// Month-end invoicing: one invoice per clinic of its closed notes up to a
// date, each clinic in its own transaction; a clinic that fails is named
// and the others go on. Exit status 1 when any failed.
int runInvoice(const Workspace &ws, const QStringList &args)
{
    const QString action = args.value(0);
    if (action == QLatin1String("delete")) {
        expectCount(args, 4, QStringLiteral("invoice delete"));
        auto db = openCompany(ws, args.at(1));
        const QString series = args.at(2);
        const double number = documentNumber(args.at(3));
        // Removed prints nothing. Annulled prints a notice with status 0. Collected, Kept and
        // NotFound throw, giving status 1.
        switch (Invoices::remove(*db, series, number, kProgram)) {
        case Invoices::RemoveResult::Removed: return 0;
        case Invoices::RemoveResult::Annulled:
            print(stdout, QStringLiteral("Factura anulada: registrada su anulación en VERI*FACTU\n"));
            return 0;
        case Invoices::RemoveResult::Collected: throw DatabaseError(OtherError, Invoices::collectedMessage());
        case Invoices::RemoveResult::Kept: throw DatabaseError(OtherError, Invoices::keptMessage());
        case Invoices::RemoveResult::NotFound:
            throw DatabaseError(OtherError, QStringLiteral("No existe la factura %1").arg(documentText(series, number)));
        }
        return 0;
    }
    if (action == QLatin1String("issue")) {
        expectCount(args, 4, QStringLiteral("invoice issue"));
        auto db = openCompany(ws, args.at(1));
        const QString series = args.at(2);
        const double number = documentNumber(args.at(3));
        // The error needs all three conditions. An invoice that is already issued, or any invoice
        // while VERI*FACTU is off, is still reported as issued with status 0.
        if (!DirectInvoices::issue(*db, series, number) && !DirectInvoices::isIssued(*db, series, number)
            && VerifactuSettings::isOn(*db))
            throw DatabaseError(OtherError, QStringLiteral("No existe la factura %1").arg(documentText(series, number)));
        print(stdout, QStringLiteral("Factura %1 emitida\n").arg(documentText(series, number)));
        return 0;
    }
    if (action == QLatin1String("direct")) {
        expectCount(args, 3, QStringLiteral("invoice direct"));
        auto db = openCompany(ws, args.at(1));
        // Prints what was stored: series, number and total.
        const auto stored = DirectInvoices::intake(*db, readInput(args.at(2)));
        print(stdout, stored.text() + QLatin1Char('\n'));
        return 0;
    }
    if (action != QLatin1String("notes"))
        throw UsageError{QStringLiteral("orden de facturas desconocida: %1").arg(action)};
    if (args.size() < 2)
        throw UsageError{QStringLiteral("falta la empresa de «invoice notes»")};
    const QString code = args.at(1);
    std::optional<double> clinic;
    bool allClinics = false;
    QString series;
    QDate date = QDate::currentDate();
    std::optional<QDate> until;
    // Options start after the company, at index 2, and may come in any order.
    for (int i = 2; i < args.size(); ++i) {
        const QString option = args.at(i);
        // Takes the option's value by advancing i, and throws when the option is the last word.
        const auto value = [&]() {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
            return args.at(++i);
        };
        if (option == QLatin1String("--all-clinics")) {
            allClinics = true;
        } else if (option == QLatin1String("--clinic")) {
            bool ok = false;
            clinic = value().toDouble(&ok);
            // By this point i indexes the value, so the message shows the text that failed to
            // parse.
            if (!ok)
                throw UsageError{QStringLiteral("clínica no válida: %1").arg(args.at(i))};
        } else if (option == QLatin1String("--series")) {
            series = value();
        } else if (option == QLatin1String("--date")) {
            date = dateOption(value(), option);
        } else if (option == QLatin1String("--until")) {
            until = dateOption(value(), option);
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(option)};
        }
    }
    // Exactly one of the two must be given. Both, or neither, is a usage error.
    if (allClinics == clinic.has_value())
        throw UsageError{QStringLiteral("indique --clinic N o --all-clinics")};
    auto db = openCompany(ws, code);
    // Without --series, the first entry of the company's invoice series is used. A company with no
    // series is refused.
    if (series.isEmpty()) {
        const auto entries = InvoiceSeries::entries(*db);
        if (entries.isEmpty())
            throw DatabaseError(OtherError, InvoiceSeries::noSeriesMessage());
        series = entries.first().code;
    }
    // Notes closed up to --until are invoiced, with --date as the invoice date. When --until is
    // missing, both are the same date, today by default.
    const QDate last = until.value_or(date);
    const QList<double> clinics = allClinics ? NoteInvoicing::clinicsToInvoice(*db, last) : QList<double>{*clinic};
    int failed = 0;
    for (int i = 0; i < clinics.size(); ++i) {
        const double c = clinics.at(i);
        const QString name = QString::number(c, 'f', 0);
        try {
            NoteInvoicing::Request request;
            request.series = series;
            request.date = date;
            request.clinic = c;
            request.notes = NoteInvoicing::invoiceableNotes(*db, c, last);
            // An empty set is an error for a single clinic. For --all-clinics that clinic is
            // skipped silently and counts neither as done nor as failed.
            if (request.notes.isEmpty()) {
                if (!allClinics)
                    throw DatabaseError(OtherError, QStringLiteral("No tiene albaranes cerrados sin facturar"));
                continue;
            }
            const auto result = NoteInvoicing::invoice(*db, request);
            print(stdout, QStringLiteral("%1 %2 %3\n").arg(result.text(), name, QString::number(result.total, 'f', 2)));
        } catch (const DatabaseError &e) {
            ++failed;
            print(stderr, QStringLiteral("%1: clínica %2: %3\n").arg(kProgram, name, e.message().trimmed()));
        }
        // Progress appears only for more than twenty clinics, after every twentieth. With 45
        // clinics, it comes after 20 and after 40.
        if (clinics.size() > 20 && (i + 1) % 20 == 0)
            print(stderr, QStringLiteral("%1 de %2 clínicas\n").arg(i + 1).arg(clinics.size()));
    }
    // Status 1 when any clinic failed, even if the others were invoiced.
    return failed == 0 ? 0 : 1;
}

// An amount of money: a number with a point or a comma before its cents.
double amountArgument(const QString &text)
{
    QString t = text.trimmed();
    // The comma becomes a point: "12,50" reads as 12.5. "1.234,56" becomes "1.234.56", which does
    // not parse and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double amount = t.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        throw UsageError{QStringLiteral("importe no válido: %1").arg(text)};
    return amount;
}

// collect CODE SERIE NUMBER AMOUNT [--date D] [--method N]: a collection of
// the invoice's pending collection, as "Cobrar" records it (its cash
// movement included); prints the collection's key and what is left.
// collect delete CODE KEY: deletes one, giving back what it collected.
void runCollect(const Workspace &ws, const QStringList &args)
{
    // collect delete CODE KEY. The key goes through the same test as a document number, before the
    // database opens.
    if (args.value(0) == QLatin1String("delete")) {
        expectCount(args, 3, QStringLiteral("collect delete"));
        const double key = documentNumber(args.at(2));
        auto db = openCompany(ws, args.at(1));
        Collections::remove(*db, key, kProgram);
        return;
    }
    // At least the code, series, number and amount. The code at index 0 is only used after every
    // option has been parsed.
    if (args.size() < 4)
        throw UsageError{QStringLiteral("número de argumentos incorrecto para «collect»")};
    const QString series = args.at(1);
    const double number = documentNumber(args.at(2));
    Collections::Request request;
    request.amount = amountArgument(args.at(3));
    request.date = QDate::currentDate();
    // The options come in option and value pairs. An option without a value, or an unknown one, is
    // refused.
    for (int i = 4; i < args.size(); ++i) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
        const QString value = args.at(++i);
        if (option == QLatin1String("--date")) {
            request.date = dateOption(value, option);
        } else if (option == QLatin1String("--method")) {
            bool ok = false;
            // The method must be a whole number of at least 1: "2" is accepted, while "0" and
            // "1.5" are refused.
            request.method = value.toDouble(&ok);
            if (!ok || request.method <= 0 || request.method != std::floor(request.method))
                throw UsageError{QStringLiteral("forma de pago no válida: %1").arg(value)};
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(option)};
        }
    }
    auto db = openCompany(ws, args.at(0));
    // The invoice's pending collection is looked up first. An invoice without one is refused
    // before anything is recorded.
    const auto pending = Collections::pendingOfInvoice(*db, series, number);
    if (!pending)
        throw DatabaseError(OtherError, QStringLiteral("La factura %1 no tiene cobro pendiente").arg(documentText(series, number)));
    request.pending = *pending;
    const Collections::Result result = Collections::collect(*db, request, kProgram);
    // Prints the new collection's key as a whole number and the amount still pending with two
    // decimals.
    print(stdout, QStringLiteral("%1 %2\n").arg(QString::number(result.key, 'f', 0), QString::number(result.pendingLeft, 'f', 2)));
}

// Progress on standard error, every tenth of the work.
CompanyBackup::Progress stderrProgress()
{
    // Shared by every copy of the returned callable, so the last tenth shown survives copies. It
    // starts at -1, so the first call always prints.
    auto shown = std::make_shared<qint64>(-1);
    return [shown](qint64 done, qint64 total) {
        if (total > 0) {
            // Integer division gives the tenth reached: done 30 of total 250 gives 1, printed as
            // "10 %". A zero total prints nothing.
            const qint64 tenth = done * 10 / total;
            if (tenth != *shown) {
                *shown = tenth;
                print(stderr, QStringLiteral("%1 %\n").arg(tenth * 10));
            }
        }
        // The callable returns true whatever progress it is given.
        return true;
    };
}

// backup CODE [--to DIR] | backup check FILE
void runBackup(const Workspace &ws, const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError{QStringLiteral("falta la empresa de «backup»")};
    // The word "check" as first argument always selects the check of a backup file.
    if (args.first() == QLatin1String("check")) {
        expectCount(args, 2, QStringLiteral("backup check"));
        const CompanyBackup::Contents c = CompanyBackup(ws).verify(args.at(1));
        print(stdout, QStringLiteral("Copia correcta: empresa %1 (%2), %3, %4\n")
                          .arg(c.code, c.name, c.created.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), c.engine));
        return;
    }
    const QString code = args.first();
    // By default the backup goes to the copias folder of the data folder.
    QString folder = ws.folder().path(QStringLiteral("copias"));
    for (int i = 1; i < args.size(); ++i) {
        // Only --to followed by a value is accepted. A repeated --to replaces the earlier one.
        if (args.at(i) == QLatin1String("--to") && i + 1 < args.size())
            folder = args.at(++i);
        else
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(args.at(i))};
    }
    // The readiness check and the company check run before the backup starts.
    openGlobal(ws);
    checkCompanyCode(ws, code);
    const QString file = CompanyBackup(ws).backup(code, folder, stderrProgress());
    print(stdout, QStringLiteral("Copia de seguridad: %1\n").arg(file));
}

// restore CODE FILE
void runRestore(const Workspace &ws, const QStringList &args)
{
    expectCount(args, 2, QStringLiteral("restore"));
    // Only the data folder's readiness is checked here. The code and the file are passed to
    // restore as given.
    openGlobal(ws);
    const CompanyBackup::Contents c = CompanyBackup(ws).restore(args.at(0), args.at(1), stderrProgress());
    print(stdout, QStringLiteral("Empresa %1 restaurada de la copia del %2\n")
                      .arg(c.code, c.created.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
}

// verify CODE: every table checked; one line per table with its outcome
// and what was found.
// The secret-store key of a company's client certificate password.
QString certificatePasswordKey(const QString &code)
{
    // certificate and send both use this key, so the password saved by the one is found by the
    // other. Company "01" gives "verifactu/01/certificado".
    return QStringLiteral("verifactu/%1/certificado").arg(code);
}

// verifactu on|off|verify|url|export|rectify|endpoint|certificate|send: the company's setting, the verification of
// its chain of registration records (status 1 when broken) and the
// verification address of an invoice.
int runVerifactu(const Workspace &ws, const QStringList &args)
{
    // value(0) is empty when no words follow, which falls through to the error that lists the
    // actions.
    const QString action = args.value(0);
    if (action == QLatin1String("on") || action == QLatin1String("off")) {
        expectCount(args, 2, QStringLiteral("verifactu ") + action);
        auto db = openCompany(ws, args.at(1));
        VerifactuSettings::setOn(*db, action == QLatin1String("on"));
        print(stdout, action == QLatin1String("on") ? QStringLiteral("VERI*FACTU activado\n")
                                                    : QStringLiteral("VERI*FACTU desactivado\n"));
        return 0;
    }
    if (action == QLatin1String("verify")) {
        expectCount(args, 2, QStringLiteral("verifactu verify"));
        auto db = openCompany(ws, args.at(1));
        const ChainVerifier::Result result = ChainVerifier::verify(*db);
        print(stdout, result.text() + QLatin1Char('\n'));
        // Exit status 1 when the chain is not sound. The text printed comes from the result.
        return result.sound ? 0 : 1;
    }
    if (action == QLatin1String("url")) {
        expectCount(args, 4, QStringLiteral("verifactu url"));
        auto db = openCompany(ws, args.at(1));
        const QString url = VerificationUrl::forInvoice(*db, args.at(2), documentNumber(args.at(3)));
        // An empty address means the invoice has no registration record, and that is an error with
        // status 1.
        if (url.isEmpty())
            throw DatabaseError(OtherError, QStringLiteral("La factura %1 no tiene registro VERI*FACTU")
                                                .arg(documentText(args.at(2), documentNumber(args.at(3)))));
        print(stdout, url + QLatin1Char('\n'));
        return 0;
    }
    if (action == QLatin1String("export")) {
        // verifactu export CODE [--from D] [--to D] --out FILE.xml: more
        // than a thousand records go on in FILE-2.xml, FILE-3.xml, ...;
        // nothing is written when a document does not validate.
        if (args.size() < 2)
            throw UsageError{QStringLiteral("número de argumentos incorrecto para «verifactu export»")};
        // Left null when not given, and passed as such to the record selection.
        QDate from;
        QDate to;
        QString out;
        // The options come in option and value pairs after the company. A repeated option replaces
        // the earlier one.
        for (int i = 2; i < args.size(); ++i) {
            const QString option = args.at(i);
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
            const QString value = args.at(++i);
            if (option == QLatin1String("--from"))
                from = dateOption(value, option);
            else if (option == QLatin1String("--to"))
                to = dateOption(value, option);
            else if (option == QLatin1String("--out"))
                out = value;
            else
                throw UsageError{QStringLiteral("opción desconocida: %1").arg(option)};
        }
        if (out.isEmpty())
            throw UsageError{QStringLiteral("falta --out ARCHIVO.xml")};
        auto db = openCompany(ws, args.at(1));
        const QList<RegistrationRecord> records = RecordExport::select(*db, from, to);
        // The selected records are split into one or more documents, which are validated together
        // below.
        const QList<QByteArray> documents = RecordExport::documents(*db, records);
        // Every document is checked against the agency's schemas before
        // any is written: a document the agency would refuse is never
        // handed over.
        for (const QByteArray &document : documents) {
            const QString error = AgencySchema::firstError(document);
            if (!error.isEmpty())
                throw DatabaseError(OtherError, AgencySchema::invalidMessage(error));
        }
        for (int i = 0; i < documents.size(); ++i) {
            QString path = out;
            if (i > 0) {
                const QFileInfo info(out);
                // The second and later files get "-N" before the suffix: "reg.xml" gives
                // "reg-2.xml", and "a.b.xml" gives "a.b-2.xml".
                path = info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1.").arg(i + 1) + info.suffix());
            }
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(documents.at(i)) != documents.at(i).size() || !file.flush())
                throw DatabaseError(OtherError, QStringLiteral("No se puede escribir %1").arg(path));
        }
        // Reports the number of records exported, not the number of files.
        print(stdout, QStringLiteral("%1 registros\n").arg(records.size()));
        return 0;
    }
    if (action == QLatin1String("rectify")) {
        // verifactu rectify CODE --reason R1 (--differences|--substitution)
        // --amount BASE [--vat RATE] [--date D] [--series S] SERIES NUMBER ...
        if (args.size() < 2)
            throw UsageError{QStringLiteral("número de argumentos incorrecto para «verifactu rectify»")};
        RectifyingInvoices::Request request;
        request.date = QDate::currentDate();
        bool method = false;
        bool amount = false;
        QStringList positional;
        for (int i = 2; i < args.size(); ++i) {
            const QString option = args.at(i);
            // These two options take no value. Given both, the last one decides the method.
            if (option == QLatin1String("--differences") || option == QLatin1String("--substitution")) {
                request.method = option == QLatin1String("--differences") ? RectifyingInvoices::Method::Differences
                                                                          : RectifyingInvoices::Method::Substitution;
                method = true;
                continue;
            }
            // A word without "--" is part of a series and number pair of the invoices to rectify.
            if (!option.startsWith(QLatin1String("--"))) {
                positional.append(option);
                continue;
            }
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
            const QString value = args.at(++i);
            if (option == QLatin1String("--reason")) {
                // Uppercased, so "r1" becomes "R1".
                request.reason = value.toUpper();
            } else if (option == QLatin1String("--amount")) {
                request.amount = amountArgument(value);
                amount = true;
            } else if (option == QLatin1String("--vat")) {
                request.vat = amountArgument(value);
            } else if (option == QLatin1String("--date")) {
                request.date = dateOption(value, option);
            } else if (option == QLatin1String("--series")) {
                request.series = value;
            } else {
                throw UsageError{QStringLiteral("opción desconocida: %1").arg(option)};
            }
        }
        // Needs a method, an amount and whole pairs. "A 12 B" leaves an unpaired series and is
        // refused.
        if (!method || !amount || positional.isEmpty() || positional.size() % 2 != 0)
            throw UsageError{QStringLiteral("indique --differences o --substitution, --amount y las facturas (SERIE NÚMERO)")};
        for (int i = 0; i < positional.size(); i += 2)
            request.rectified.append({positional.at(i), documentNumber(positional.at(i + 1))});
        auto db = openCompany(ws, args.at(1));
        print(stdout, RectifyingInvoices::issue(*db, request).text() + QLatin1Char('\n'));
        return 0;
    }
    if (action == QLatin1String("endpoint")) {
        // verifactu endpoint CODE URL|default
        expectCount(args, 3, QStringLiteral("verifactu endpoint"));
        auto db = openCompany(ws, args.at(1));
        // The word "default" stores an empty endpoint. The line printed afterwards is the endpoint
        // now in effect.
        SubmissionQueue::setEndpoint(*db, args.at(2) == QLatin1String("default") ? QString() : args.at(2));
        print(stdout, SubmissionQueue::endpoint(*db) + QLatin1Char('\n'));
        return 0;
    }
    if (action == QLatin1String("certificate")) {
        // verifactu certificate CODE FILE.p12: its password is read from
        // the first line of standard input and kept in the secret store.
        expectCount(args, 3, QStringLiteral("verifactu certificate"));
        auto db = openCompany(ws, args.at(1));
        QTextStream in(stdin);
        // Only the first line of standard input is read, so the password can be piped in.
        const QString password = in.readLine();
        const QString settingsFolder = FolderLists::settingsFolder();
        if (!SecretStore(settingsFolder).write(certificatePasswordKey(args.at(1)), password))
            throw DatabaseError(OtherError, QStringLiteral("No se puede guardar la contraseña del certificado"));
        // Stored as an absolute path, so a later «send» run from another directory still finds the
        // file.
        SubmissionQueue::setCertificateFile(*db, QFileInfo(args.at(2)).absoluteFilePath());
        print(stdout, QStringLiteral("Certificado guardado\n"));
        return 0;
    }
    if (action == QLatin1String("send")) {
        // verifactu send CODE: one submission of the pending records;
        // status 1 when the service could not be reached or refused it.
        expectCount(args, 2, QStringLiteral("verifactu send"));
        auto db = openCompany(ws, args.at(1));
        const QString settingsFolder = FolderLists::settingsFolder();
        // The certificate file and its password come from what «certificate» stored.
        HttpSubmissionTransport transport(SubmissionQueue::certificateFile(*db),
                                          SecretStore(settingsFolder).read(certificatePasswordKey(args.at(1))));
        const SubmissionQueue::Result result = SubmissionQueue::send(*db, transport);
        print(stdout, result.text() + QLatin1Char('\n'));
        // Status 1 only for NetworkDown or Refused. Every other outcome is status 0.
        return result.outcome == SubmissionQueue::Outcome::NetworkDown
                || result.outcome == SubmissionQueue::Outcome::Refused
            ? 1
            : 0;
    }
    // Reached for a missing or unknown action. It is a usage error.
    throw UsageError{QStringLiteral("falta la orden de «verifactu»: on, off, verify, url, export, rectify, endpoint, "
                                    "certificate o send")};
}

int runVerify(const Workspace &ws, const QStringList &args)
{
    expectCount(args, 1, QStringLiteral("verify"));
    // Opened through openTarget, so "global" verifies the global tables.
    std::unique_ptr<Database> db = openTarget(ws, args.at(0));
    TableRepair repair(*db);
    int failed = 0;
    // One tab-separated line per table: name, outcome, and the problems joined by "; " when there
    // are any.
    for (const QString &table : repair.tables()) {
        QString line;
        try {
            const TableRepair::Verification v = repair.verify(table);
            line = table + QLatin1Char('\t') + TableRepair::outcomeText(v.status);
            if (!v.problems.isEmpty()) {
                ++failed;
                line += QLatin1Char('\t') + v.problems.join(QStringLiteral("; "));
            }
        } catch (const DatabaseError &e) {
            ++failed;
            line = table + QLatin1Char('\t') + TableRepair::outcomeText(TableRepair::Status::NotPossible)
                + QLatin1Char('\t') + e.message();
        }
        print(stdout, line + QLatin1Char('\n'));
    }
    // Status 1 when any table had problems or could not be verified.
    return failed == 0 ? 0 : 1;
}

// mail CODE --to ADDRESS --subject TEXT [--body TEXT] [--attach FILE ...]
// [--from ADDRESS]: one message with the SMTP settings of the data folder;
// the sender is --from, else the SMTP user, else the company's address.
int runMail(const Workspace &ws, const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError{QStringLiteral("falta la empresa de mail")};
    const QString code = args.first();
    MailMessage message;
    bool hasTo = false;
    bool hasSubject = false;
    bool hasBody = false;
    std::optional<DocumentKey> document;
    for (int i = 1; i < args.size(); ++i) {
        const QString option = args.at(i);
        // --document takes the kind and its number words. The count comes from the kind, and i
        // skips them all.
        if (option == QLatin1String("--document") && i + 1 < args.size()) {
            const qsizetype count = documentWords(args.at(i + 1));
            // mid may return fewer words near the end of the list, and documentKey's exact count
            // then refuses the document.
            document = documentKey(args.mid(i + 1, count), QStringLiteral("mail --document"));
            i += int(count);
            continue;
        }
        // Every other option takes a value. A repeated --attach adds one more file each time.
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
        const QString value = args.at(++i);
        if (option == QLatin1String("--to")) {
            message.to = value;
            hasTo = true;
        } else if (option == QLatin1String("--subject")) {
            message.subject = value;
            hasSubject = true;
        } else if (option == QLatin1String("--body")) {
            message.body = value;
            hasBody = true;
        } else if (option == QLatin1String("--attach")) {
            message.attachments << value;
        } else if (option == QLatin1String("--from")) {
            message.from = value;
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(option)};
        }
    }
    if (!hasTo)
        throw UsageError{QStringLiteral("falta --to")};
    // With --document the subject may be left out, because the print dialog's texts supply it.
    if (!hasSubject && !document)
        throw UsageError{QStringLiteral("falta --subject")};
    if (document) {
        // The document printed into the user's work folder, with the subject
        // and text of the dialog that e-mails it.
        if (document->kind == PrintKind::WorkOrder)
            throw UsageError{QStringLiteral("las órdenes de trabajo no se envían por correo")};
        const WorkFolder work = WorkFolder::fromEnvironment();
        if (!QDir().mkpath(work.path()))
            throw DatabaseError(OtherError, WorkFolder::creationFailedMessage());
        // Only kind, series and number are set, which is enough to name the PDF before the full
        // document is loaded.
        PrintedDocument printed;
        printed.kind = document->kind;
        printed.series = document->series;
        printed.number = document->number;
        const QString pdf = QDir(work.path()).filePath(printed.pdfFileName());
        qsizetype pages = 0;
        // The printed document replaces the partial one, so the mail texts are prepared from the
        // document as loaded and printed.
        printed = printToPdf(ws, code, *document, QString(), pdf, &pages);
        // The print dialog whose texts are used depends on the kind. Every other kind uses the
        // last one, since work orders were refused above.
        const QString dialog = document->kind == PrintKind::Note              ? QStringLiteral("Tdlgalbprn")
                             : document->kind == PrintKind::NoteDeclaration   ? QStringLiteral("Tdlgconfprn")
                             : document->kind == PrintKind::InvoiceDeclaration ? QStringLiteral("Tdlgconfdprn")
                                                                               : QStringLiteral("Tdlgfradprn");
        std::unique_ptr<Database> db = ws.openCompany(code);
        const DocumentMail texts = DocumentMail::prepare(*db, PrintDialogs::byName(dialog), printed);
        // An explicit --subject or --body is kept. Only the missing ones are taken from the
        // dialog.
        if (!hasSubject)
            message.subject = texts.subject;
        if (!hasBody)
            message.body = texts.text;
        // The PDF is attached after any files given with --attach.
        message.attachments << pdf;
    }

    // These checks also cover the path without --document, before any settings are loaded.
    openGlobal(ws);
    checkCompanyCode(ws, code);
    const QString settingsFolder = FolderLists::settingsFolder();
    EmailSettings settings;
    settings.load(ws.folder().root(), settingsFolder, SecretStore(settingsFolder));
    const MailSender sender(settings);
    // The sender is chosen in order: --from, then the sender the settings supply, then the
    // company's own address.
    if (message.from.isEmpty())
        message.from = sender.defaultSender();
    if (message.from.isEmpty()) {
        // The code was already checked above. This opens the company only for its address.
        std::unique_ptr<Database> db = openTarget(ws, code);
        message.from = MailBatch::companyAddress(*db);
    }
    const MailSender::Result result = sender.send(message);
    // Sent and HandedOver end in status 0. Failed falls through to the error message and status 1.
    switch (result.outcome) {
    case MailSender::Outcome::Sent:
        print(stdout, MailSender::sentText() + QStringLiteral(": ") + result.detail + QLatin1Char('\n'));
        return 0;
    case MailSender::Outcome::HandedOver:
        print(stdout, result.detail + QLatin1Char('\n'));
        return 0;
    case MailSender::Outcome::Failed:
        break;
    }
    print(stderr, QStringLiteral("%1: no se ha enviado el correo: %2\n").arg(kProgram, result.detail));
    return 1;
}

// A date in either of the forms users type: "dd/mm/aaaa" or "aaaa-mm-dd".
QDate typedDateOption(const QString &option, const QString &value)
{
    const QDate date = InsightValues::parseDate(value);
    if (!date.isValid())
        throw UsageError{QStringLiteral("fecha no válida para %1: %2 (dd/mm/aaaa o aaaa-mm-dd)").arg(option, value)};
    return date;
}

// A read-only session on a company's data, for the commands that only read.
std::unique_ptr<ReadOnlySession> readOnlyCompany(const Workspace &ws, const QString &code)
{
    // The readiness check and the company check come before the read-only session is made. No
    // writable connection is opened.
    openGlobal(ws);
    checkCompanyCode(ws, code);
    return std::make_unique<ReadOnlySession>(ws.engine(), DatabaseKind::Company, ws.companyLocation(code),
                                             ReadOnlySession::Limits{});
}

// recall CODE LOTE [--containing] [--material CODE] [--from DATE] [--to DATE] [--csv FILE]
void runRecall(const Workspace &ws, const QStringList &args)
{
    QStringList positional;
    BatchRecall::Query query;
    QString csv;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // The only option without a value. Any other "--" word takes the next word.
        if (a == QLatin1String("--containing")) {
            query.match = BatchRecall::Match::Containing;
            continue;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            positional.append(a);
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("falta el valor de %1").arg(a)};
        const QString value = args.at(++i);
        if (a == QLatin1String("--material")) {
            bool ok = false;
            // The material code must parse as a number. It is not checked to be whole.
            const double code = value.toDouble(&ok);
            if (!ok)
                throw UsageError{QStringLiteral("código de material no válido: %1").arg(value)};
            query.material = code;
        } else if (a == QLatin1String("--from")) {
            query.from = typedDateOption(a, value);
        } else if (a == QLatin1String("--to")) {
            query.to = typedDateOption(a, value);
        } else if (a == QLatin1String("--csv")) {
            csv = value;
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(a)};
        }
    }
    expectCount(positional, 2, QStringLiteral("recall"));
    query.batch = positional.at(1);
    // The query is checked before any session opens, so a bad query is refused without touching
    // data.
    BatchRecall::check(query);
    const auto session = readOnlyCompany(ws, positional.at(0));
    const QList<BatchRecall::Row> rows = BatchRecall::find(*session, query);
    const QList<BatchRecall::ClinicGroup> groups = BatchRecall::byClinic(rows);
    if (!csv.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // run never leaves a partial CSV.
        QSaveFile file(csv);
        if (!file.open(QIODevice::WriteOnly) || !BatchRecall::writeCsv(rows, file) || !file.commit())
            throw DatabaseError(OtherError, QStringLiteral("No se puede escribir %1: %2").arg(csv, file.errorString()));
    } else {
        QString text;
        // The first two columns are left out of each table. Each group's heading line shows the
        // clinic's code and name.
        const QStringList titles = BatchRecall::columnTitles().mid(2);
        for (const BatchRecall::ClinicGroup &g : groups) {
            text += QStringLiteral("Clínica %1 %2\n").arg(InsightValues::code(g.clinic), g.clinicName);
            text += titles.join(QLatin1Char('\t')) + QLatin1Char('\n');
            for (const BatchRecall::Row &r : g.rows)
                text += BatchRecall::cells(r).mid(2).join(QLatin1Char('\t')) + QLatin1Char('\n');
            text += QLatin1Char('\n');
        }
        print(stdout, text);
    }
    // The summary is printed in both cases, so standard output has it even when the rows went to
    // the CSV file.
    print(stdout, BatchRecall::summary(rows.size(), groups.size()) + QLatin1Char('\n'));
}

// ageing CODE [--date DATE]
void runAgeing(const Workspace &ws, const QStringList &args)
{
    QStringList positional;
    QDate date = QDate::currentDate();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--date")) {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(a)};
            // A repeated --date replaces the earlier one. When it is absent, today's date is used.
            date = typedDateOption(a, args.at(++i));
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(a)};
        } else {
            positional.append(a);
        }
    }
    expectCount(positional, 1, QStringLiteral("ageing"));
    const auto session = readOnlyCompany(ws, positional.at(0));
    // The text is printed exactly as ReceivablesAgeing formats it.
    print(stdout, ReceivablesAgeing::text(ReceivablesAgeing::at(*session, date)));
}

} // namespace

int main(int argc, char *argv[])
{
    // Reports draw text with fonts, which needs the GUI application; it
    // runs without a display.
    std::unique_ptr<QCoreApplication> app;
    bool report = false;
    // Any argument equal to one of these words selects the GUI application, even when it is only
    // the value of another option.
    for (int i = 1; i < argc; ++i)
        report = report || qstrcmp(argv[i], "report") == 0 || qstrcmp(argv[i], "print") == 0
              || qstrcmp(argv[i], "--document") == 0;
    if (report) {
        // Set only when unset, so a platform chosen by the caller is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Run from cron or a service there is no session folder: a private
        // one, as Qt would make after a warning on every run.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // The folder is named after the user's id inside the temporary folder, so each user
            // gets a separate one.
            const QString runtime = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
            // Used only when it could be created and restricted to its owner. Otherwise the
            // variable stays unset.
            if (QDir().mkpath(runtime)
                && QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(kProgram);
    try {
        // mid(1) drops the program name. From here on, every failure is an exception caught below.
        return run(QCoreApplication::arguments().mid(1));
    } catch (const UsageError &e) {
        // A usage error is followed by a blank line and the usage text, both on standard error.
        print(stderr, QStringLiteral("%1: %2\n\n").arg(kProgram, e.message) + usageText());
    } catch (const DatabaseError &e) {
        // Trimmed so that messages ending in a line break do not add an empty line.
        print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, e.message().trimmed()));
    } catch (const ReportError &e) {
        print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, e.message()));
    } catch (const AbortError &) {
        print(stderr, QStringLiteral("%1: operación cancelada\n").arg(kProgram));
    } catch (const std::exception &e) {
        print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, QString::fromLocal8Bit(e.what())));
    }
    // Every caught exception ends here, so any error gives exit status 1.
    return 1;
}

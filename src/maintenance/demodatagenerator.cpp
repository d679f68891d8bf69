/*
 * Fills an empty company with an invented dental-prosthesis laboratory, built from the DemoCatalog
 * tables and a DemoRandom seeded from the options. run calls the Private stages in a fixed order:
 * empty check, rates, shared towns, master tables, patients, notes with their invoices, and
 * finally counters and stock. The earlier stages keep in-memory lists (clinics, prescribers,
 * patients, articles, material batches), and the later ones refer to rows by their index in these
 * lists. Notes are spread over the weekdays of the chosen years in date order. Invoiced notes are
 * gathered into one invoice per clinic, written when the month changes. The counts in Result come
 * from each DemoTable's written().
 */
#include "demodatagenerator.h"

#include "database.h"
#include "databaseerror.h"
#include "democatalog.h"
#include "demorandom.h"
#include "demotable.h"
#include "referencedata.h"
#include "dialect.h"
#include "documenttotals.h"
#include "schemacatalog.h"
#include "tabledef.h"
#include "textfold.h"
#include "transaction.h"

#include <QElapsedTimer>
#include <QTime>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace molvar {

namespace {

// The argument must be a null-terminated UTF-16 literal, as all the catalog texts are.
QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

template<typename List>
QString pick(DemoRandom &rnd, const List &list)
{
    // The index comes from rnd.below over the list size.
    return str(list[size_t(rnd.below(int(list.size())))]);
}

template<typename List>
QString pickSkewed(DemoRandom &rnd, const List &list)
{
    // Same as pick, but the index comes from rnd.skewed.
    return str(list[size_t(rnd.skewed(int(list.size())))]);
}

QString digits(DemoRandom &rnd, int count)
{
    // Leading zeros are allowed, so the text always has exactly `count` characters.
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s.append(QChar(u'0' + rnd.below(10)));
    return s;
}

// A Spanish national identity number with its check letter.
QString dni(DemoRandom &rnd)
{
    static const QString letters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
    // The number is between 1,000,000 and 79,999,999, padded with zeros to eight digits. The
    // letter is the one at n % 23 in the table: for n = 1000000 the remainder is 6.
    const int n = rnd.between(1000000, 79999999);
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + letters.at(n % 23);
}

// A tax code of a company (letter, seven digits, control digit).
QString cif(DemoRandom &rnd, QChar letter)
{
    // Digits at odd positions are added as they are. Digits at even positions are doubled and the
    // digits of the double are added. For body 1234567 the sum is 2+2+6+4+1+6+5 = 26, so the
    // control digit is (10 - 6) % 10 = 4. The control digit does not depend on the letter.
    const QString body = digits(rnd, 7);
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = body.at(i).digitValue();
        if (i % 2 == 1) {
            sum += d;
        } else {
            const int twice = 2 * d;
            sum += twice / 10 + twice % 10;
        }
    }
    return letter + body + QChar(u'0' + (10 - sum % 10) % 10);
}

// Control digit of a Spanish bank account over ten digits.
int accountDigit(const QString &ten)
{
    static const int weights[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int sum = 0;
    // A remainder of 0 gives d = 11, mapped to 0; a remainder of 1 gives d = 10, mapped to 1; any
    // other remainder r gives 11 - r.
    for (int i = 0; i < 10; ++i)
        sum += ten.at(i).digitValue() * weights[i];
    const int d = 11 - sum % 11;
    return d == 11 ? 0 : (d == 10 ? 1 : d);
}

// EAN-13 of Spanish prefix 84 with its check digit.
QString ean13(DemoRandom &rnd)
{
    const QString body = QStringLiteral("84") + digits(rnd, 10);
    int sum = 0;
    // Weights alternate 1, 3, 1, 3 from the first digit. A sum of 40 gives check digit (10 - 0) %
    // 10 = 0; a sum of 47 gives 3.
    for (int i = 0; i < 12; ++i)
        sum += body.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return body + QChar(u'0' + (10 - sum % 10) % 10);
}

QString landline(DemoRandom &rnd)
{
    // Nine digits: "9", two digits from 11 to 88, then six random ones.
    return QStringLiteral("9") + QString::number(rnd.between(11, 88)) + digits(rnd, 6);
}

QString mobile(DemoRandom &rnd)
{
    // Nine digits: an 85 % chance of a leading "6", otherwise "7", then eight random ones.
    return (rnd.chance(0.85) ? QStringLiteral("6") : QStringLiteral("7")) + digits(rnd, 8);
}

// Letters and digits of the folded text: names made fit for e-mail
// addresses and web sites.
QString slug(const QString &text)
{
    QString out;
    for (const QChar c : TextFold::fold(text)) {
        // Only lower-case ASCII letters and digits survive. Whatever TextFold::fold leaves outside
        // that range, including spaces and punctuation, is dropped.
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
    }
    return out;
}

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

QString sqlTable(const QString &name)
{
    // Names must be in the schema catalog. An unknown name throws instead of producing SQL against
    // a missing table.
    const TableDef *t = SchemaCatalog::instance().table(name);
    if (!t)
        throw DatabaseError(OtherError, QStringLiteral("Tabla '%1' no encontrada").arg(name));
    return q(t->sqlName());
}

double rnd2(double x)
{
    // Amounts go through the same rounding DocumentTotals uses for the documents.
    return double(DocumentTotals::rnd2(x));
}

int monthIndex(const QDate &d)
{
    // Consecutive months give consecutive numbers, across years too: December of one year and
    // January of the next differ by 1.
    return d.year() * 12 + d.month() - 1;
}

const QString kYes = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

} // namespace

// ---------------------------------------------------------------------------

namespace {

// Column numbers of the note tables, resolved once.
struct NoteColumns
{
    // Each column is looked up by name once, so writing a row uses positions instead of a name
    // search per value.
    explicit NoteColumns(const DemoTable &t)
    {
        auto c = [&t](const char16_t *name) { return t.column(QString::fromUtf16(name)); };
        serie = c(u"Serie"); albaran = c(u"Albaran"); fecha = c(u"Fecha"); cliente = c(u"Cliente");
        nombre = c(u"Nombre"); observ = c(u"Observ");
        for (int i = 0; i < 3; ++i) {
            base[i] = t.column(QStringLiteral("Base%1").arg(i + 1));
            iva[i] = t.column(QStringLiteral("Iva%1").arg(i + 1));
            re[i] = t.column(QStringLiteral("Re%1").arg(i + 1));
        }
        factura = c(u"Factura"); fechafac = c(u"Fechafac"); marca = c(u"Marca"); paciente = c(u"Paciente");
        nompaciente = c(u"Nompaciente"); compensacion = c(u"Compensacion"); sustitucion = c(u"Sustitucion");
        tecnico = c(u"Tecnico"); tipoprot = c(u"Tipoprot"); serief = c(u"Serief"); notas = c(u"Notas");
        declara = c(u"Declara"); fechafab = c(u"Fechafab"); prescriptor = c(u"Prescriptor");
        nombrepres = c(u"Nombrepres"); ntecnico = c(u"ntecnico"); ntipoprot = c(u"ntipoprot");
        color = c(u"color"); ncolor = c(u"ncolor"); fechai = c(u"Fechai"); fpp = c(u"Fpp"); hpp = c(u"Hpp");
        fc = c(u"Fc"); fechae = c(u"Fechae"); horae = c(u"Horae"); ctrabajo = c(u"ctrabajo"); mlotes = c(u"mlotes");
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            for (int tooth = 0; tooth < 8; ++tooth)
                teeth[quadrant][tooth] = t.column(QStringLiteral("o%1%2").arg(quadrant + 1).arg(tooth + 1));
        }
    }
    // Each field holds a column position in the note table. teeth[q][t] holds the column "o"
    // followed by q+1 and t+1.
    int serie, albaran, fecha, cliente, nombre, observ, base[3], iva[3], re[3], factura, fechafac, marca,
        paciente, nompaciente, compensacion, sustitucion, tecnico, tipoprot, serief, notas, declara, fechafab,
        prescriptor, nombrepres, ntecnico, ntipoprot, color, ncolor, fechai, fpp, hpp, fc, fechae, horae,
        ctrabajo, mlotes;
    int teeth[4][8];
};

struct LineColumns
{
    // Columns of the note lines, each line tied to its note by Serie, Albaran and numlin.
    explicit LineColumns(const DemoTable &t)
    {
        auto c = [&t](const char16_t *name) { return t.column(QString::fromUtf16(name)); };
        serie = c(u"Serie"); albaran = c(u"Albaran"); numlin = c(u"numlin"); ref = c(u"Ref");
        concepto = c(u"Concepto"); cantidad = c(u"Cantidad"); precio = c(u"Precio"); dto = c(u"Dto");
        pcoste = c(u"Pcoste"); iva = c(u"Iva");
    }
    int serie, albaran, numlin, ref, concepto, cantidad, precio, dto, pcoste, iva;
};

struct FeatureColumns
{
    // Columns of the traceability records, each tied to a note line by Serie, Numfra (the note
    // number) and nlinea.
    explicit FeatureColumns(const DemoTable &t)
    {
        auto c = [&t](const char16_t *name) { return t.column(QString::fromUtf16(name)); };
        serie = c(u"Serie"); numfra = c(u"Numfra"); nlinea = c(u"nlinea"); autoinc = c(u"Autoinc");
        codigo = c(u"codigo"); descripcion = c(u"Descripcion"); distribuidor = c(u"Distribuidor");
        marca = c(u"Marca"); modelo = c(u"Modelo"); lote = c(u"Lote");
    }
    int serie, numfra, nlinea, autoinc, codigo, descripcion, distribuidor, marca, modelo, lote;
};

// How often each article type leads a note: fixed prostheses first.
constexpr int kTypeWeights[] = {45, 20, 12, 6, 7, 6, 2, 2};

struct InvoiceColumns
{
    // `iva_` holds the three per-base rate columns, apart from the single IVA column of the
    // invoice.
    explicit InvoiceColumns(const DemoTable &t)
    {
        auto c = [&t](const char16_t *name) { return t.column(QString::fromUtf16(name)); };
        fecha = c(u"FECHA"); nomdentista = c(u"Nomdentista"); importe = c(u"IMPORTE"); dto = c(u"DTO");
        iva = c(u"IVA"); cobrado = c(u"COBRADO"); paciente = c(u"Paciente"); codpaciente = c(u"Codpaciente");
        razonsoc = c(u"Razonsoc"); colegiado = c(u"Colegiado"); direcc = c(u"Direcc"); cif = c(u"Cif");
        cp = c(u"Cp"); tipoprotesis = c(u"Tipoprotesis"); tecnico = c(u"Tecnico");
        declaracion = c(u"Declaracion"); fpago1 = c(u"Fpago1"); dentista = c(u"Dentista");
        tipofra = c(u"Tipofra"); numfra = c(u"Numfra"); serie = c(u"SERIE"); irpf = c(u"Irpf");
        base0 = c(u"base0");
        for (int i = 0; i < 3; ++i) {
            base[i] = t.column(QStringLiteral("base%1").arg(i + 1));
            iva_[i] = t.column(QStringLiteral("iva%1").arg(i + 1));
            re[i] = t.column(QStringLiteral("re%1").arg(i + 1));
        }
        ntecnico = c(u"ntecnico"); ntipoprot = c(u"ntipoprot"); nprescriptor = c(u"nprescriptor");
        ctrabajo = c(u"ctrabajo");
    }
    int fecha, nomdentista, importe, dto, iva, cobrado, paciente, codpaciente, razonsoc, colegiado, direcc,
        cif, cp, tipoprotesis, tecnico, declaracion, fpago1, dentista, tipofra, numfra, serie, irpf, base0,
        base[3], iva_[3], re[3], ntecnico, ntipoprot, nprescriptor, ctrabajo;
};

// The document tables being filled, with their column numbers.
struct DocumentTables
{
    // Every table writes in Bulk mode, so rows wait in memory until flush. The column structs are
    // built from tables already constructed, because the tables are declared first. Moving them
    // below nc..ic would look columns up in unbuilt tables.
    explicit DocumentTables(Database &db)
        : notes(db, QStringLiteral("cabalb"), DemoTable::Mode::Bulk)
        , lines(db, QStringLiteral("linalb"), DemoTable::Mode::Bulk)
        , features(db, QStringLiteral("caracprote1"), DemoTable::Mode::Bulk)
        , invoices(db, QStringLiteral("cabfra"), DemoTable::Mode::Bulk)
        , pending(db, QStringLiteral("pendiente"), DemoTable::Mode::Bulk)
        , collections(db, QStringLiteral("cobros"), DemoTable::Mode::Bulk)
        , nc(notes)
        , lc(lines)
        , fc(features)
        , ic(invoices)
    {
    }
    // Rows go by COPY on PostgreSQL: flushed before each commit.
    void flush()
    {
        // documents() calls this before each commit, so no buffered row is left outside its
        // transaction.
        for (DemoTable *t : {&notes, &lines, &features, &invoices, &pending, &collections})
            t->flush();
    }
    DemoTable notes, lines, features, invoices, pending, collections;
    NoteColumns nc;
    LineColumns lc;
    FeatureColumns fc;
    InvoiceColumns ic;
};

} // namespace

struct DemoDataGenerator::Private
{
    // The in-memory copy of one clinic row. writeNote updates lastNote and lastNoteNumber, and
    // finish writes them back to the clinic.
    struct Clinic
    {
        // Kept as a double because it is written into numeric code columns as it is.
        double code = 0;
        QString name;
        QString legalName;
        QString nif;
        QString address;
        QString cp;
        QString regime;    // "G", "R" or "E"
        int tariff = 0;    // 0, 1, 2: Pvp1 .. Pvp3
        int payment = 1;   // FPAGO code
        double colegiado = 0;
        // Indexes in `prescribers`, not prescriber codes.
        QList<int> prescribers;
        QDate lastNote;
        double lastNoteNumber = 0;
    };
    struct Prescriber
    {
        double code = 0;
        QString name;
    };
    // A patient as the notes need it. clinic and prescriber are indexes in `clinics` and
    // `prescribers`.
    struct Patient
    {
        QString code; // as the notes hold it
        QString name;
        int clinic = 0;
        int prescriber = 0;
    };
    // One catalog article with the prices actually written. `remaining` is the opening stock, and
    // `delivered` adds up the quantities on notes of stock-controlled articles. finish turns both
    // into Stock, Entradas and Salidas.
    struct Article
    {
        const DemoCatalog::Article *entry = nullptr;
        QString code;
        QString wording; // upper case, as lines copy it
        std::array<double, 3> pvp{};
        double cost = 0;
        int slot = 0;    // 0, 1, 2: the VAT rate of its class
        // Rows in `materials`; for a catalog material m (1-based), the row is 2*(m-1)+1, its
        // current batch.
        QList<int> composite; // material rows
        double delivered = 0;
        double remaining = 0;
    };
    // One row of the batch table; each catalog material gives two of these.
    struct Material
    {
        double code = 0;
        QString description, distributor, brand, model, lot;
        double supplier = 0;
    };
    struct Line
    {
        int article = 0;
        double quantity = 1;
        double price = 0;
        double discount = 0;
        double cost = 0;
        double rate = 0;
        // -1 when the line's rate equals none of the three rates; the line then adds to no base.
        int slot = -1;
        double amount = 0;
        QList<int> features; // material rows
    };
    // One clinic's invoice for one month. `base` sums the bases of its notes, and `notes` counts
    // them.
    struct Invoice
    {
        QString serie;
        double number = 0;
        QDate date;
        int clinic = 0;
        std::array<double, 3> base{};
        int notes = 0;
        // Copied from the note when the invoice covers one note only.
        QString patient, patientName, technician, workKind, work, prescriberName;
        double prescriber = 0, technicianCode = 0, workKindCode = 0, declaration = 0;
    };

    Private(Database &db, Database *global, const Options &options, const Progress &progress);

    // Silently does nothing when no progress hook is set.
    void report(const QString &stage, qint64 done, qint64 total) const
    {
        if (progress)
            progress(stage, done, total);
    }

    void checkEmpty();
    void parameters();
    void globalTables();
    void codeTables();
    void suppliersAndMaterials();
    void articlesAndLists();
    void paymentMethodsAndBanks();
    void clinicsAndPrescribers();
    void patientsTable();
    void documents();
    void writeNote(qint64 index, DocumentTables &t);
    void flushInvoices(DocumentTables &t);
    void finish();

    QString personName(bool female, bool surnameFirst);
    int townOf(bool local);
    QString address();
    QString postalCode(int town);

    Database &db;
    Database *global;
    Options opt;
    // A reference to the generator's hook, so that hook must stay unchanged while run executes.
    const Progress &progress;
    DemoRandom rnd;
    Result result;

    // The date of the last note; notes spread back from it over opt.years.
    QDate last;
    // Monday-to-Friday dates only, in ascending order. A note's date is picked from here by its
    // position in the run.
    std::vector<QDate> workdays;
    // Defaults that parameters() replaces with the company's own rates and surcharges where the
    // company has them.
    std::array<double, 3> rate{21, 10, 4};
    std::array<double, 3> surcharge{5.2, 1.4, 0.5};
    double companyVat = 21;
    bool parametersExist = false;
    int homeProvince = 0;
    std::vector<int> homeTowns;
    // A running total of town populations, in catalog order, for townOf.
    std::vector<qint64> townWeight; // cumulative inhabitants
    // Element y is the price multiplier for notes dated y calendar years before `last`.
    std::vector<double> priceFactor; // by whole years before the last date

    std::vector<QString> technicians;
    std::vector<Clinic> clinics;
    std::vector<Prescriber> prescribers;
    std::vector<Patient> patients;
    std::vector<Article> articles;
    std::vector<std::vector<int>> articlesByType;
    std::vector<Material> materials;

    // Invoices of the month being written, one per clinic, and the counters.
    std::map<int, Invoice> openInvoices;
    // -1 matches no real month, so the first note always triggers a flush, which does nothing on
    // an empty map.
    int invoiceMonth = -1;
    double nextInvoiceA = 1;
    double nextInvoiceE = 1;
    double nextDeclaration = 1;
    // These three start from the current maxima set by checkEmpty, so new keys continue after
    // existing rows.
    double nextFeature = 1;
    double nextPending = 1;
    double nextCollection = 1;
};

DemoDataGenerator::Private::Private(Database &database, Database *globalDb, const Options &options,
                                   const Progress &progressHook)
    : db(database)
    , global(globalDb)
    , opt(options)
    , progress(progressHook)
    , rnd(options.seed)
{
    // Clamps bad options: a negative note count becomes 0, years are kept between 1 and 100, and
    // batches hold at least one note.
    opt.notes = qMax<qint64>(0, opt.notes);
    opt.years = qBound(1, opt.years, 100);
    opt.notesPerTransaction = qMax(1, opt.notesPerTransaction);
    last = opt.lastDate.isValid() ? opt.lastDate : QDate::currentDate();
    // The span runs from the day after `last` minus opt.years up to `last` included. With years =
    // 1 that is one year of dates, about 261 of them weekdays.
    for (QDate d = last.addYears(-opt.years).addDays(1); d <= last; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            workdays.push_back(d);
    }
    // Later indexing into workdays needs at least one date, so `last` is used alone when the span
    // holds no weekday.
    if (workdays.empty())
        workdays.push_back(last);
    // Prices rise 2.5 % a year: a note of ten years ago has the prices of then.
    double f = 1.0;
    // Builds opt.years + 2 factors: 1, 1/1.025, 1/1.025², … Index 2 is about 0.952, so a 100.00
    // price becomes 95.18 two years back.
    for (int y = 0; y <= opt.years + 1; ++y) {
        priceFactor.push_back(f);
        f /= 1.025;
    }
    const auto homes = DemoCatalog::homeProvinces();
    // The laboratory's province, chosen once; townOf(true) draws from its towns.
    homeProvince = homes[size_t(rnd.below(int(homes.size())))];
    const auto towns = DemoCatalog::towns();
    qint64 cumulative = 0;
    // With populations 100, 50 and 200 the weights become 100, 150 and 350.
    for (size_t i = 0; i < towns.size(); ++i) {
        if (towns[i].province == homeProvince)
            homeTowns.push_back(int(i));
        cumulative += towns[i].population;
        townWeight.push_back(cumulative);
    }
}

QString DemoDataGenerator::Private::personName(bool female, bool surnameFirst)
{
    // Each of the two surnames is drawn independently, so they can be the same.
    const QString first = female ? pick(rnd, DemoCatalog::femaleNames()) : pick(rnd, DemoCatalog::maleNames());
    const QString s1 = pickSkewed(rnd, DemoCatalog::surnames());
    const QString s2 = pickSkewed(rnd, DemoCatalog::surnames());
    // The "S1 S2, First" form is the one patients get. patientsTable splits it on ", " to build
    // e-mail addresses.
    if (surnameFirst)
        return s1 + QLatin1Char(' ') + s2 + QStringLiteral(", ") + first;
    return first + QLatin1Char(' ') + s1 + QLatin1Char(' ') + s2;
}

// Most customers live near the laboratory; the rest anywhere, in
// proportion to the towns' inhabitants.
int DemoDataGenerator::Private::townOf(bool local)
{
    // Local picks come from the home province's towns through skewed. Other picks are weighted by
    // population: with weights 100, 150, 350 and r = 120, upper_bound finds 150, which is town 1.
    if (local && !homeTowns.empty())
        return homeTowns[size_t(rnd.skewed(int(homeTowns.size())))];
    const qint64 total = townWeight.back();
    const qint64 r = qint64(rnd.unit() * double(total));
    const auto it = std::upper_bound(townWeight.begin(), townWeight.end(), r);
    // If r reaches the total, upper_bound returns the end. The qMin keeps the index on the last
    // town.
    return int(qMin<qint64>(it - townWeight.begin(), qint64(townWeight.size()) - 1));
}

QString DemoDataGenerator::Private::address()
{
    // Street, then a number from 1 to 180. In 60 % of cases a floor from 1 to 9 follows, with a
    // door from the first four letters of the string.
    QString s = pick(rnd, DemoCatalog::streets()) + QStringLiteral(", ") + QString::number(rnd.between(1, 180));
    if (rnd.chance(0.6)) {
        static const QString doors = QStringLiteral("ABCDEFGH");
        s += QStringLiteral(", ") + QString::number(rnd.between(1, 9)) + QStringLiteral("º ") + doors.at(rnd.below(4));
    }
    return s;
}

QString DemoDataGenerator::Private::postalCode(int town)
{
    const int base = DemoCatalog::towns()[size_t(town)].postalCode;
    // Big towns have many codes; small ones mostly their own.
    const int code = DemoCatalog::towns()[size_t(town)].population > 150000 ? base + rnd.below(50) : base;
    // Padded to five digits, so base 8001 becomes "08001".
    return QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0'));
}

// ------------------------------------------------------------ preliminaries

void DemoDataGenerator::Private::checkEmpty()
{
    for (const QString &t : {QStringLiteral("dentistas"), QStringLiteral("clientes"), QStringLiteral("articulos"),
                             QStringLiteral("cabalb"), QStringLiteral("cabfra")}) {
        // Any row in one of these five tables stops the whole run before anything is written. The
        // message names the table's fileName from the catalog.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM ") + sqlTable(t)).toLongLong() > 0) {
            throw DatabaseError(OtherError,
                                QStringLiteral("La empresa ya tiene datos (%1): los datos de demostración "
                                               "sólo se crean en una empresa vacía")
                                    .arg(SchemaCatalog::instance().table(t)->fileName));
        }
    }
    // Numbers that continue what the company may hold already.
    nextFeature = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(q(QStringLiteral("Autoinc")),
                                                                         sqlTable(QStringLiteral("caracprote1"))))
                      .toDouble() + 1;
    nextPending = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(q(QStringLiteral("Autonum")),
                                                                         sqlTable(QStringLiteral("pendiente"))))
                      .toDouble() + 1;
    nextCollection = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(q(QStringLiteral("Clave")),
                                                                            sqlTable(QStringLiteral("cobros"))))
                         .toDouble() + 1;
}

// The rates of the notes come from the company parameters: the ones the
// company has are kept, missing ones get the Spanish rates.
void DemoDataGenerator::Private::parameters()
{
    const QString table = sqlTable(QStringLiteral("parametros"));
    const QStringList rateFields = {QStringLiteral("Ivan"), QStringLiteral("Ivar"), QStringLiteral("Ivas"),
                                    QStringLiteral("Re1"), QStringLiteral("Re2"), QStringLiteral("Re3"),
                                    QStringLiteral("IVA")};
    QStringList cols;
    for (const QString &f : rateFields)
        cols.append(q(f));
    {
        // Reads the first parameter row in row-id order. The first three values are the rates, the
        // next three the surcharges, and the seventh the company's VAT. A NULL keeps the default
        // for that value.
        QSqlQuery query = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1")
                                      .arg(cols.join(QStringLiteral(", ")), table, q(rowIdColumn())));
        if (query.next()) {
            parametersExist = true;
            for (int i = 0; i < 3; ++i) {
                if (!query.value(i).isNull())
                    rate[size_t(i)] = query.value(i).toDouble();
                if (!query.value(3 + i).isNull())
                    surcharge[size_t(i)] = query.value(3 + i).toDouble();
            }
            if (!query.value(6).isNull())
                companyVat = query.value(6).toDouble();
        }
    }
    // This stage commits on its own, before run opens the transaction of the master tables.
    Transaction tx(db);
    if (parametersExist) {
        QStringList sets;
        for (const QString &f : rateFields)
            sets.append(q(f) + QStringLiteral(" = ?"));
        // The UPDATE has no WHERE, so every parameter row gets the merged values. The company VAT
        // is truncated to an integer, 21.0 becoming 21.
        db.exec(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))),
                {rate[0], rate[1], rate[2], surcharge[0], surcharge[1], surcharge[2], int(companyVat)});
    } else {
        // With no parameter row, an invented laboratory is inserted, placed in a town of the home
        // province.
        DemoTable p(db, QStringLiteral("parametros"));
        const QString s1 = pickSkewed(rnd, DemoCatalog::surnames());
        const QString s2 = pickSkewed(rnd, DemoCatalog::surnames());
        const int town = townOf(true);
        const auto &t = DemoCatalog::towns()[size_t(town)];
        const auto &prov = DemoCatalog::provinces()[size_t(t.province)];
        p.set(QStringLiteral("NOMBRE"), QStringLiteral("Laboratorio Dental %1").arg(s1));
        p.set(QStringLiteral("RAZONSOCIAL"), QStringLiteral("Lab. Dental %1 %2, S.L.").arg(s1, s2));
        p.set(QStringLiteral("DIRECCION"), address());
        p.set(QStringLiteral("POBLACION"), str(t.name));
        p.set(QStringLiteral("CP"), postalCode(town));
        p.set(QStringLiteral("PROVINCIA"), str(prov.name));
        p.set(QStringLiteral("TELEFONO"), landline(rnd));
        p.set(QStringLiteral("TELEFONO1"), mobile(rnd));
        p.set(QStringLiteral("FAX"), landline(rnd));
        p.set(QStringLiteral("CIF"), cif(rnd, u'B'));
        p.set(QStringLiteral("IVA"), int(companyVat));
        p.set(QStringLiteral("VAL_EURO"), 166.386);
        p.set(QStringLiteral("Licencia"), QStringLiteral("PS-%1").arg(rnd.between(1000, 9999)));
        p.set(QStringLiteral("Email"), QStringLiteral("laboratorio@%1.es").arg(slug(s1 + s2)));
        p.set(QStringLiteral("Ivan"), rate[0]);
        p.set(QStringLiteral("Ivar"), rate[1]);
        p.set(QStringLiteral("Ivas"), rate[2]);
        p.set(QStringLiteral("Re1"), surcharge[0]);
        p.set(QStringLiteral("Re2"), surcharge[1]);
        p.set(QStringLiteral("Re3"), surcharge[2]);
        p.set(QStringLiteral("Tecnico"), personName(rnd.chance(0.5), false));
        // Both series counters and the declaration counter start at 1. finish overwrites Seriea
        // and NFRA with the final counters.
        p.set(QStringLiteral("Seriea"), 1.0);
        p.set(QStringLiteral("Serieb"), 1.0);
        p.set(QStringLiteral("NFRA"), 1.0);
        p.set(QStringLiteral("Irpf"), 0.0);
        p.set(QStringLiteral("Aivasa"), kYes);
        p.set(QStringLiteral("Aivasb"), kYes);
        p.set(QStringLiteral("prefijo"), QStringLiteral("34"));
        p.set(QStringLiteral("infgen"), QStringLiteral("Producto sanitario a medida fabricado según la prescripción "
                                                       "del facultativo para uso exclusivo del paciente indicado."));
        p.set(QStringLiteral("advpre"), QStringLiteral("No utilizar si el envase está dañado. Mantener fuera del "
                                                       "alcance de los niños."));
        p.set(QStringLiteral("insemp"), QStringLiteral("Limpiar tras cada comida con cepillo suave y jabón neutro."));
        p.set(QStringLiteral("insmed"), QStringLiteral("Comprobar el ajuste y la oclusión antes de la colocación "
                                                       "definitiva."));
        p.set(QStringLiteral("posven"), QStringLiteral("Comunique al laboratorio cualquier incidencia en un plazo "
                                                       "de 15 días."));
        p.set(QStringLiteral("regmer"), QStringLiteral("Registro Mercantil de %1, Tomo %2, Folio %3")
                                            .arg(str(prov.name)).arg(rnd.between(1000, 40000)).arg(rnd.between(1, 200)));
        p.set(QStringLiteral("web"), QStringLiteral("www.%1.es").arg(slug(QStringLiteral("lab") + s1)));
        p.set(QStringLiteral("upd"), QStringLiteral("D"));
        p.insert();
    }
    tx.commit();
}

// Provinces and towns are shared by every company: filled only when empty.
void DemoDataGenerator::Private::globalTables()
{
    // Without a global database, provinces and towns are skipped and their counts in Result are
    // left unset.
    if (!global)
        return;
    report(QStringLiteral("Provincias y poblaciones"), 0, 1);
    Transaction tx(*global);
    result.provinces = ReferenceData::fillProvinces(*global);
    // Towns are written only into an empty table and numbered 1, 2, … in catalog order. Each row
    // stores its province's short name and community.
    if (global->scalar(QStringLiteral("SELECT count(*) FROM ") + sqlTable(QStringLiteral("poblaciones"))).toLongLong() == 0) {
        DemoTable t(*global, QStringLiteral("poblaciones"));
        const int number = t.column(QStringLiteral("Numero")), name = t.column(QStringLiteral("Municipio")),
                  province = t.column(QStringLiteral("Provincia")), people = t.column(QStringLiteral("Poblacion")),
                  community = t.column(QStringLiteral("C_A"));
        int n = 0;
        for (const DemoCatalog::Town &town : DemoCatalog::towns()) {
            const DemoCatalog::Province &p = DemoCatalog::provinces()[size_t(town.province)];
            t.set(number, ++n);
            t.set(name, str(town.name));
            t.set(province, str(p.shortName));
            t.set(people, double(town.population));
            t.set(community, str(p.community));
            t.insert();
        }
        result.towns = t.written();
    }
    tx.commit();
}

// ------------------------------------------------------------------ masters

void DemoDataGenerator::Private::codeTables()
{
    {
        DemoTable t(db, QStringLiteral("tipoarti"));
        // Codes are catalog positions plus one. writeNote relies on this for ntipoprot (workKind +
        // 1), color (colour + 1) and Tipoarticulo (type + 1).
        int code = 0;
        for (const DemoCatalog::ArticleType &a : DemoCatalog::articleTypes()) {
            t.set(QStringLiteral("Codigo"), double(++code));
            t.set(QStringLiteral("Descripcion"), str(a.name));
            t.set(QStringLiteral("Color"), double(a.colour));
            t.insert();
        }
    }
    auto simple = [this](const QString &table, std::span<const char16_t *const> names) {
        DemoTable t(db, table);
        int code = 0;
        for (const char16_t *name : names) {
            t.set(QStringLiteral("Codigo"), double(++code));
            t.set(QStringLiteral("Descripcion"), str(name));
            t.insert();
        }
    };
    simple(QStringLiteral("tipotra"), DemoCatalog::workKinds());
    simple(QStringLiteral("tpruebas"), DemoCatalog::fittingTests());
    simple(QStringLiteral("colores"), DemoCatalog::colours());
    {
        DemoTable t(db, QStringLiteral("tipolotes"));
        int code = 0;
        for (const char16_t *name : DemoCatalog::materialFamilies()) {
            t.set(QStringLiteral("Codigo"), double(++code));
            t.set(QStringLiteral("Descripcion"), str(name));
            // Families get greys that darken with the code: code 1 gives 0xe0e0e0, code 2 gives
            // 0xd8d8d8.
            t.set(QStringLiteral("Color"), double(0xe8e8e8 - code * 0x080808));
            t.insert();
        }
    }
    {
        // A laboratory grows with its work: more technicians for more notes.
        const int count = int(std::clamp<qint64>(3 + opt.notes / 100000, 3, 14));
        DemoTable t(db, QStringLiteral("tecnicos"));
        for (int i = 0; i < count; ++i) {
            technicians.push_back(personName(rnd.chance(0.45), false));
            t.set(QStringLiteral("Codigo"), double(i + 1));
            t.set(QStringLiteral("Descripcion"), technicians.back());
            t.set(QStringLiteral("ncolegiado"), double(rnd.between(1000, 9999)));
            t.insert();
        }
    }
}

void DemoDataGenerator::Private::suppliersAndMaterials()
{
    {
        DemoTable t(db, QStringLiteral("proveedores"));
        int code = 0;
        for (const DemoCatalog::Supplier &s : DemoCatalog::suppliers()) {
            const auto &town = DemoCatalog::towns()[size_t(s.town)];
            // Supplier codes are texts "1", "2", …, so the catalog supplier index s matches code s
            // + 1. The account is "400" followed by the code padded to nine digits.
            t.set(QStringLiteral("Codigo"), QString::number(++code));
            t.set(QStringLiteral("Nombre"), str(s.name));
            t.set(QStringLiteral("Razonsoc"), str(s.legalName));
            t.set(QStringLiteral("Nif"), str(s.nif));
            t.set(QStringLiteral("Direccion"), address());
            t.set(QStringLiteral("Poblacion"), str(town.name));
            t.set(QStringLiteral("Cp"), postalCode(s.town));
            t.set(QStringLiteral("Provincia"), str(DemoCatalog::provinces()[size_t(town.province)].name));
            t.set(QStringLiteral("Pais"), QStringLiteral("España"));
            t.set(QStringLiteral("Tel1"), landline(rnd));
            t.set(QStringLiteral("Forma_pago"), QStringLiteral("2"));
            t.set(QStringLiteral("Contable"), QStringLiteral("400%1").arg(code, 9, 10, QLatin1Char('0')));
            t.set(QStringLiteral("Activo"), true);
            t.set(QStringLiteral("Email"), QStringLiteral("pedidos@%1.es").arg(slug(str(s.name))));
            t.set(QStringLiteral("Url"), QStringLiteral("www.%1.es").arg(slug(str(s.name))));
            t.insert();
        }
    }
    // Every material has an older and a current batch, each its own record.
    DemoTable t(db, QStringLiteral("lotes"));
    const int cCode = t.column(QStringLiteral("Codigo")), cDesc = t.column(QStringLiteral("Descripcion")),
              cDist = t.column(QStringLiteral("Distribuidor")), cBrand = t.column(QStringLiteral("Marca")),
              cModel = t.column(QStringLiteral("Modelo")), cLot = t.column(QStringLiteral("Lote")),
              cSupp = t.column(QStringLiteral("Proveedor")), cEan = t.column(QStringLiteral("Ean")),
              cKind = t.column(QStringLiteral("Cbarras")), cStock = t.column(QStringLiteral("stock")),
              cIn = t.column(QStringLiteral("entradas")), cOut = t.column(QStringLiteral("salidas")),
              cCost = t.column(QStringLiteral("pcoste")), cCtl = t.column(QStringLiteral("cstock")),
              cFam = t.column(QStringLiteral("tipo"));
    static const QString lotLetters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    // Batch 0 is the older one, fully used up; batch 1 is the current one, partly used. Material
    // rows therefore sit at 2*i and 2*i + 1 for catalog material i, and both batches share one
    // EAN.
    for (const DemoCatalog::Material &m : DemoCatalog::materials()) {
        const QString ean = ean13(rnd);
        for (int batch = 0; batch < 2; ++batch) {
            Material row;
            // A material's code is its row index plus one.
            row.code = double(materials.size() + 1);
            row.description = str(m.description);
            row.distributor = str(m.distributor);
            row.brand = str(m.brand);
            row.model = str(m.model);
            row.lot = QString(lotLetters.at(rnd.below(int(lotLetters.size())))) + digits(rnd, 6);
            row.supplier = double(m.supplier + 1);
            const double received = double(rnd.between(10, 200));
            // The older batch has used everything it received. The current one has used from 0 to
            // received - 1, so it keeps at least one in stock.
            const double used = batch == 0 ? received : double(rnd.below(int(received)));
            t.set(cCode, row.code);
            t.set(cDesc, row.description);
            t.set(cDist, row.distributor);
            t.set(cBrand, row.brand);
            t.set(cModel, row.model);
            t.set(cLot, row.lot);
            t.set(cSupp, row.supplier);
            t.set(cEan, ean);
            t.set(cKind, QStringLiteral("1"));
            t.set(cStock, received - used);
            t.set(cIn, received);
            t.set(cOut, used);
            t.set(cCost, m.cost);
            t.set(cCtl, kNo);
            t.set(cFam, double(m.family + 1));
            t.insert();
            materials.push_back(row);
        }
    }
    result.materials = t.written();
}

void DemoDataGenerator::Private::articlesAndLists()
{
    DemoTable t(db, QStringLiteral("articulos"));
    DemoTable lists(db, QStringLiteral("lotesa"));
    // One list per article type, holding indexes in `articles`; writeNote draws articles by type
    // from here.
    articlesByType.assign(DemoCatalog::articleTypes().size(), {});
    for (const DemoCatalog::Article &entry : DemoCatalog::articles()) {
        Article a;
        a.entry = &entry;
        a.code = str(entry.code);
        a.wording = str(entry.description).toUpper();
        // List prices are the catalog price, then 92 % and 85 % of it, rounded. A price of 100
        // gives 100, 92 and 85.
        a.pvp = {entry.price, rnd2(entry.price * 0.92), rnd2(entry.price * 0.85)};
        a.cost = rnd2(entry.price * entry.costPercent / 100.0);
        // 'R' maps to rate slot 1, 'S' to slot 2, and anything else to slot 0.
        a.slot = entry.vatClass == u'R' ? 1 : (entry.vatClass == u'S' ? 2 : 0);
        a.remaining = entry.stock ? double(rnd.between(5, 60)) : 0.0;
        for (int m : entry.materials) {
            if (m > 0)
                a.composite.append(2 * (m - 1) + 1); // the current batch
        }
        // Halving a current-batch row gives back its catalog index: row 5 gives 2, that is m - 1.
        // Articles without materials take catalog material 0 for their supplier.
        const DemoCatalog::Material &firstMaterial =
            DemoCatalog::materials()[size_t(a.composite.isEmpty() ? 0 : (a.composite.first() / 2))];
        t.set(QStringLiteral("Codigo"), a.code);
        t.set(QStringLiteral("Stock"), a.remaining);
        t.set(QStringLiteral("Entradas"), a.remaining);
        t.set(QStringLiteral("Salidas"), 0.0);
        t.set(QStringLiteral("Pcoste"), a.cost);
        t.set(QStringLiteral("Pvp1"), a.pvp[0]);
        t.set(QStringLiteral("Pvp2"), a.pvp[1]);
        t.set(QStringLiteral("Pvp3"), a.pvp[2]);
        t.set(QStringLiteral("Proveedor"), QString::number(firstMaterial.supplier + 1));
        t.set(QStringLiteral("Tipoarticulo"), double(entry.type + 1));
        t.set(QStringLiteral("Descripcion"), str(entry.description));
        t.set(QStringLiteral("Iva"), QString(QChar(entry.vatClass)));
        t.set(QStringLiteral("Editar"), entry.editable ? kYes : kNo);
        t.set(QStringLiteral("Cstock"), entry.stock ? kYes : kNo);
        t.set(QStringLiteral("Compuesto"), a.composite.isEmpty() ? kNo : kYes);
        t.insert();
        // Each material of a composite article also becomes a row of the article's material list,
        // with the current batch's lot.
        for (int m : std::as_const(a.composite)) {
            const Material &mat = materials[size_t(m)];
            lists.set(QStringLiteral("Codigoa"), a.code);
            lists.set(QStringLiteral("Codigo"), mat.code);
            lists.set(QStringLiteral("Descripcion"), mat.description);
            lists.set(QStringLiteral("Distribuidor"), mat.distributor);
            lists.set(QStringLiteral("Marca"), mat.brand);
            lists.set(QStringLiteral("Modelo"), mat.model);
            lists.set(QStringLiteral("Lote"), mat.lot);
            lists.set(QStringLiteral("Proveedor"), mat.supplier);
            lists.insert();
        }
        // The index pushed equals the position the article takes in `articles` on the next line.
        articlesByType[size_t(entry.type)].push_back(int(articles.size()));
        articles.push_back(a);
    }
    result.articles = t.written();
}

void DemoDataGenerator::Private::paymentMethodsAndBanks()
{
    {
        DemoTable t(db, QStringLiteral("fpago"));
        int code = 0;
        for (const DemoCatalog::PaymentMethod &m : DemoCatalog::paymentMethods()) {
            // Payment method codes are catalog positions plus one. Clinics store their FPAGO code
            // in this numbering.
            t.set(QStringLiteral("Codigo"), double(++code));
            t.set(QStringLiteral("Nombre"), str(m.name));
            t.set(QStringLiteral("Tipo"), str(m.kind));
            if (m.days > 0)
                t.set(QStringLiteral("Dias"), double(m.days));
            if (m.firstShare > 0) {
                t.set(QStringLiteral("Porcenapla1"), double(m.firstShare));
                // Code 6 gets 90 days for its first instalment; every other method gets 30. The
                // second instalment takes the rest of the 100 %.
                t.set(QStringLiteral("Diasapla1"), double(code == 6 ? 90 : 30));
                if (m.secondDays > 0) {
                    t.set(QStringLiteral("Porcenapla2"), double(100 - m.firstShare));
                    t.set(QStringLiteral("Diasapla2"), double(m.secondDays));
                }
            }
            if (m.instalments > 0)
                t.set(QStringLiteral("Plazos"), double(m.instalments));
            t.set(QStringLiteral("Contable"), m.cashBook ? QStringLiteral("570000000001") : QStringLiteral("572000000001"));
            t.set(QStringLiteral("Caja"), m.cashBook ? kYes : kNo);
            t.insert();
        }
    }
    DemoTable t(db, QStringLiteral("bancos"));
    for (const DemoCatalog::Bank &b : DemoCatalog::banks()) {
        t.set(QStringLiteral("CODIGO"), str(b.entity));
        t.set(QStringLiteral("NOMBRE"), str(b.name));
        t.insert();
    }
}

void DemoDataGenerator::Private::clinicsAndPrescribers()
{
    // One clinic per 2,500 notes, at least 12 and at most 400. For example, 100,000 notes give 40
    // clinics, and 10,000 notes give 12.
    const int count = int(std::clamp<qint64>(opt.notes / 2500, 12, 400));
    const auto words = DemoCatalog::clinicWords();
    DemoTable t(db, QStringLiteral("dentistas"));
    DemoTable pres(db, QStringLiteral("prescrip"));
    DemoTable works(db, QStringLiteral("ldentis"));
    for (int i = 0; i < count; ++i) {
        Clinic c;
        c.code = double(i + 1);
        const QString s1 = pickSkewed(rnd, DemoCatalog::surnames());
        const QString s2 = pickSkewed(rnd, DemoCatalog::surnames());
        const bool female = rnd.chance(0.5);
        const QString first = female ? pick(rnd, DemoCatalog::femaleNames()) : pick(rnd, DemoCatalog::maleNames());
        const int town = townOf(rnd.chance(0.8));
        const auto &tw = DemoCatalog::towns()[size_t(town)];
        // Out of 20 draws: 6 give a surname clinic, 5 a word clinic, 2 a centre, 2 a town
        // polyclinic, 3 a named doctor and 2 a two-surname clinic. `distinctive` also makes up the
        // e-mail domain and the web site.
        const int pattern = rnd.below(20);
        bool person = false;
        QString distinctive; // what the clinic's e-mail and web site are made of
        if (pattern < 6) {
            distinctive = s1;
            c.name = QStringLiteral("Clínica Dental ") + s1;
        } else if (pattern < 11) {
            distinctive = pick(rnd, words);
            c.name = QStringLiteral("Clínica Dental ") + distinctive;
        } else if (pattern < 13) {
            distinctive = pick(rnd, words);
            c.name = QStringLiteral("Centro Odontológico ") + distinctive;
        } else if (pattern < 15) {
            const QString townName = str(tw.name);
            // A town name longer than 21 characters is replaced by a catalog word.
            distinctive = townName.size() <= 21 ? townName : pick(rnd, words);
            c.name = QStringLiteral("Policlínica Dental ") + distinctive;
        } else if (pattern < 18) {
            distinctive = s1 + s2;
            c.name = (female ? QStringLiteral("Dra. ") : QStringLiteral("Dr. ")) + first + QLatin1Char(' ') + s1
                + QLatin1Char(' ') + s2;
            person = true;
        } else {
            distinctive = s1 + s2;
            c.name = QStringLiteral("Clínica Dental ") + s1 + QStringLiteral(" y ") + s2;
        }
        if (person)
            c.legalName = first + QLatin1Char(' ') + s1 + QLatin1Char(' ') + s2;
        else
            c.legalName = c.name + (rnd.chance(0.7) ? QStringLiteral(", S.L.") : QStringLiteral(", S.L.P."));
        // A clinic named after a doctor gets a personal identity number; any other clinic gets a
        // company code starting with B.
        c.nif = person ? dni(rnd) : cif(rnd, u'B');
        c.address = address();
        c.cp = postalCode(town);
        // The first three clinics have the three regimes; then mostly general.
        static const QString regimes[3] = {QStringLiteral("G"), QStringLiteral("R"), QStringLiteral("E")};
        // Clinics 0 to 2 always cover the three regimes. After that, 80 % are "G" and the rest
        // split evenly between "R" and "E". An "E" clinic's invoices go to series E.
        if (i < 3)
            c.regime = regimes[i];
        else
            c.regime = regimes[rnd.chance(0.8) ? 0 : (rnd.chance(0.5) ? 1 : 2)];
        const int tariffDraw = rnd.below(100);
        // The price list is 1 for 60 % of clinics, 2 for 25 % and 3 for 15 %. writeNote prices
        // every line from this list.
        c.tariff = tariffDraw < 60 ? 0 : (tariffDraw < 85 ? 1 : 2);
        c.payment = 1 + rnd.skewed(int(DemoCatalog::paymentMethods().size()));
        c.colegiado = double(rnd.between(2800, 45000));
        // Discount is 0 for 80 % of clinics, 5 for 14 % and 10 for 6 %.
        const double discount = rnd.chance(0.8) ? 0.0 : (rnd.chance(0.7) ? 5.0 : 10.0);
        const DemoCatalog::Bank &bank = DemoCatalog::banks()[size_t(rnd.below(int(DemoCatalog::banks().size())))];
        const QString office = digits(rnd, 4);
        const QString account = digits(rnd, 10);
        // Two control digits: the first over "00", the 4-digit entity and the office (ten digits),
        // the second over the 10-digit account.
        const QString dc = QString::number(accountDigit(QStringLiteral("00") + str(bank.entity) + office))
            + QString::number(accountDigit(account));
        const QString site = QStringLiteral("dental") + slug(distinctive);

        t.set(QStringLiteral("Codigo"), c.code);
        t.set(QStringLiteral("Nombre"), c.name);
        t.set(QStringLiteral("Razonsoc"), c.legalName);
        t.set(QStringLiteral("Nif"), c.nif);
        t.set(QStringLiteral("Direccion"), c.address);
        t.set(QStringLiteral("Poblacion"), str(tw.name));
        t.set(QStringLiteral("Cp"), c.cp);
        t.set(QStringLiteral("Provincia"), str(DemoCatalog::provinces()[size_t(tw.province)].name));
        t.set(QStringLiteral("Pais"), QStringLiteral("España"));
        t.set(QStringLiteral("Tel1"), landline(rnd));
        if (rnd.chance(0.6))
            t.set(QStringLiteral("Tel2"), mobile(rnd));
        if (rnd.chance(0.3))
            t.set(QStringLiteral("Fax"), landline(rnd));
        t.set(QStringLiteral("Descuento"), discount);
        t.set(QStringLiteral("Forma_pago"), QString::number(c.payment));
        t.set(QStringLiteral("Contacto"), personName(rnd.chance(0.6), false));
        t.set(QStringLiteral("Entidad"), str(bank.entity));
        t.set(QStringLiteral("Oficina"), office);
        t.set(QStringLiteral("Dc"), dc);
        t.set(QStringLiteral("Ccc"), account);
        t.set(QStringLiteral("Nombanco"), str(bank.name));
        // The accounting code is "430" followed by the clinic's number padded to nine digits.
        t.set(QStringLiteral("Contable"), QStringLiteral("430%1").arg(i + 1, 9, 10, QLatin1Char('0')));
        t.set(QStringLiteral("Activo"), true);
        t.set(QStringLiteral("Colegiado"), c.colegiado);
        t.set(QStringLiteral("Iva"), c.regime);
        t.set(QStringLiteral("Tarifa"), QString::number(c.tariff + 1));
        t.set(QStringLiteral("Email"), QStringLiteral("info@%1.es").arg(site));
        if (rnd.chance(0.5))
            t.set(QStringLiteral("Url"), QStringLiteral("www.%1.es").arg(site));
        t.insert();

        // One to four dentists prescribe at each clinic.
        const int dentists = person ? 1 : rnd.between(1, 4);
        for (int k = 0; k < dentists; ++k) {
            Prescriber p;
            // Prescriber codes run across all clinics, in creation order.
            p.code = double(prescribers.size() + 1);
            const bool f = person ? female : rnd.chance(0.55);
            p.name = person ? c.name
                            : (f ? QStringLiteral("Dra. ") : QStringLiteral("Dr. ")) + personName(f, false);
            pres.set(QStringLiteral("Codigo"), p.code);
            pres.set(QStringLiteral("Nombre"), p.name);
            pres.set(QStringLiteral("Nif"), person ? c.nif : dni(rnd));
            pres.set(QStringLiteral("Direccion"), c.address);
            pres.set(QStringLiteral("Poblacion"), str(tw.name));
            pres.set(QStringLiteral("Cp"), c.cp);
            pres.set(QStringLiteral("Provincia"), str(DemoCatalog::provinces()[size_t(tw.province)].name));
            pres.set(QStringLiteral("Pais"), QStringLiteral("España"));
            pres.set(QStringLiteral("Tel1"), mobile(rnd));
            // section(' ', 1, 2) skips the "Dr."/"Dra." title: "Dra. First S1 S2" gives "First
            // S1", folded to the mailbox name.
            pres.set(QStringLiteral("Email"), QStringLiteral("%1@%2.es").arg(slug(p.name.section(QLatin1Char(' '), 1, 2)), site));
            pres.set(QStringLiteral("Activo"), true);
            pres.set(QStringLiteral("Colegiado"), person ? c.colegiado : double(rnd.between(2800, 45000)));
            pres.set(QStringLiteral("Iva"), QStringLiteral("G"));
            pres.set(QStringLiteral("Tarifa"), QStringLiteral("1"));
            pres.insert();
            works.set(QStringLiteral("Codigo"), p.code);
            works.set(QStringLiteral("Nombre"), p.name);
            // Links each prescriber to the clinic it works at.
            works.set(QStringLiteral("Clinica"), c.code);
            works.insert();
            // The index is taken before push_back, so it equals the new prescriber's position.
            c.prescribers.append(int(prescribers.size()));
            prescribers.push_back(p);
        }
        clinics.push_back(c);
    }
    result.clinics = t.written();
    result.prescribers = pres.written();
}

// About three notes per patient. Patients come in over the years in the
// order of their codes; each is a patient of one clinic and one of its
// dentists.
void DemoDataGenerator::Private::patientsTable()
{
    // About one patient per three notes, kept between 10 and 5,000,000: 30 notes still give 10
    // patients.
    const qint64 count = std::clamp<qint64>(opt.notes / 3, 10, 5000000);
    report(QStringLiteral("Pacientes"), 0, count);
    DemoTable t(db, QStringLiteral("clientes"), DemoTable::Mode::Bulk);
    const int cCode = t.column(QStringLiteral("Codigo")), cName = t.column(QStringLiteral("Nombre")),
              cNif = t.column(QStringLiteral("Nif")), cAddr = t.column(QStringLiteral("Direccion")),
              cTown = t.column(QStringLiteral("Poblacion")), cCp = t.column(QStringLiteral("Cp")),
              cProv = t.column(QStringLiteral("Provincia")), cCountry = t.column(QStringLiteral("Pais")),
              cTel1 = t.column(QStringLiteral("Tel1")), cTel2 = t.column(QStringLiteral("Tel2")),
              cActive = t.column(QStringLiteral("Activo")), cHist = t.column(QStringLiteral("Swift")),
              cSince = t.column(QStringLiteral("Falta")), cDentist = t.column(QStringLiteral("Dentista")),
              cClinic = t.column(QStringLiteral("Clinica")), cBirth = t.column(QStringLiteral("Fecnac")),
              cMail = t.column(QStringLiteral("Email"));
    static const QString domains[] = {QStringLiteral("gmail.com"), QStringLiteral("hotmail.com"),
                                      QStringLiteral("yahoo.es"), QStringLiteral("telefonica.net"),
                                      QStringLiteral("outlook.es")};
    const QString spain = QStringLiteral("España");
    const int nClinics = int(clinics.size());
    const qint64 days = qint64(workdays.size());
    patients.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        Patient p;
        p.code = QString::number(i + 1);
        const bool female = rnd.chance(0.55);
        p.name = personName(female, true);
        // Half of the patients go to the big clinics.
        p.clinic = rnd.chance(0.5) ? rnd.skewed(nClinics) : rnd.below(nClinics);
        const Clinic &c = clinics[size_t(p.clinic)];
        p.prescriber = c.prescribers.at(rnd.skewed(int(c.prescribers.size())));
        const int town = townOf(rnd.chance(0.85));
        const auto &tw = DemoCatalog::towns()[size_t(town)];
        // Patient i arrives at a date a share i/(count-1) of the way through the workdays, minus
        // up to 19 days. With 10 patients and 261 workdays, patient 9 gets index 9*260/9 = 260,
        // the last one.
        const QDate since = workdays[size_t(i * (days - 1) / qMax<qint64>(1, count - 1))].addDays(-rnd.below(20));
        t.set(cCode, double(i + 1));
        t.set(cName, p.name);
        t.set(cNif, dni(rnd));
        t.set(cAddr, address());
        t.set(cTown, str(tw.name));
        t.set(cCp, postalCode(town));
        t.set(cProv, str(DemoCatalog::provinces()[size_t(tw.province)].name));
        t.set(cCountry, spain);
        t.set(cTel1, mobile(rnd));
        if (rnd.chance(0.25))
            t.set(cTel2, landline(rnd));
        t.set(cActive, true);
        // The Swift column holds the clinical history number: "HC" and the code padded to seven
        // digits.
        t.set(cHist, QStringLiteral("HC%1").arg(i + 1, 7, 10, QLatin1Char('0')));
        t.set(cSince, since);
        t.set(cDentist, prescribers[size_t(p.prescriber)].code);
        t.set(cClinic, c.code);
        // Birth dates fall 16 to 88 years, plus up to 364 days, before the first visit.
        t.set(cBirth, since.addYears(-rnd.between(16, 88)).addDays(-rnd.below(365)));
        if (rnd.chance(0.4)) {
            // The name reads "S1 S2, First …": the first word after ", " is the first name, and
            // the first word of all is the first surname.
            const QString first = p.name.section(QStringLiteral(", "), 1).section(QLatin1Char(' '), 0, 0);
            const QString surname = p.name.section(QLatin1Char(' '), 0, 0);
            t.set(cMail, QString(slug(first) + QLatin1Char('.') + slug(surname) + QString::number(rnd.below(100))
                                 + QLatin1Char('@') + domains[rnd.below(5)]));
        }
        t.insert();
        patients.push_back(std::move(p));
        if ((i + 1) % 50000 == 0)
            report(QStringLiteral("Pacientes"), i + 1, count);
    }
    // Bulk rows still in memory are written here, inside the transaction run commits next.
    t.flush();
    result.patients = t.written();
    report(QStringLiteral("Pacientes"), count, count);
}

// ---------------------------------------------------------------- documents

void DemoDataGenerator::Private::documents()
{
    DocumentTables t(db);
    const QString stage = QStringLiteral("Albaranes");
    report(stage, 0, opt.notes);
    qint64 done = 0;
    while (done < opt.notes) {
        // Notes are written in batches of notesPerTransaction, each committed on its own. With
        // 25,000 notes and batches of 10,000, there are three commits of 10,000, 10,000 and 5,000.
        const qint64 end = qMin(opt.notes, done + opt.notesPerTransaction);
        Transaction tx(db);
        for (; done < end; ++done) {
            // Note i takes workday i*(W-1)/(notes-1), so the first note falls on the first workday
            // and the last on the last. Dates never go backwards, which is why a month that
            // differs from the previous note's means the previous month is over.
            const QDate date = workdays[size_t(done * qint64(workdays.size() - 1) / qMax<qint64>(1, opt.notes - 1))];
            if (monthIndex(date) != invoiceMonth) {
                // The ended month's invoices are written inside the current transaction, before
                // the first note of the new month.
                flushInvoices(t);
                invoiceMonth = monthIndex(date);
            }
            writeNote(done, t);
            // Intermediate reports every 5,000 notes. The end of a batch always reports after its
            // commit.
            if ((done + 1) % 5000 == 0 && done + 1 < end)
                report(stage, done + 1, opt.notes);
        }
        // The last month's invoices have no following month to trigger them, so the final batch
        // writes them.
        if (done == opt.notes)
            flushInvoices(t);
        t.flush();
        tx.commit();
        report(stage, done, opt.notes);
    }
    result.notes = t.notes.written();
    result.lines = t.lines.written();
    result.features = t.features.written();
    result.invoices = t.invoices.written();
    result.pending = t.pending.written();
    result.collections = t.collections.written();
}

void DemoDataGenerator::Private::writeNote(qint64 index, DocumentTables &t)
{
    const NoteColumns &nc = t.nc;
    const LineColumns &lc = t.lc;
    const FeatureColumns &fc = t.fc;
    DemoTable &notes = t.notes;
    DemoTable &lines = t.lines;
    DemoTable &features = t.features;
    static const QString serieA = QStringLiteral("A");

    // Note numbers are the note's position plus one, all in series A.
    const double number = double(index + 1);
    const QDate date = workdays[size_t(index * qint64(workdays.size() - 1) / qMax<qint64>(1, opt.notes - 1))];
    // Calendar years back are clamped to the factor table. A note two years before `last` is
    // priced at about 0.952 of today's prices.
    const int yearsBack = qBound(0, last.year() - date.year(), int(priceFactor.size()) - 1);
    const double factor = priceFactor[size_t(yearsBack)];

    // The patient: mostly one of those who came in about now, sometimes
    // one who comes back years later.
    const qint64 nPatients = qint64(patients.size());
    // The patient index follows the note's position. For example, note 15,000 of 30,000 with
    // 10,000 patients points at patient 5,000. In 10 % of cases a patient up to that index is
    // drawn uniformly. Otherwise one up to 39 places earlier is taken, or fewer places with fewer
    // patients.
    qint64 pi = index * nPatients / qMax<qint64>(1, opt.notes);
    if (rnd.chance(0.1))
        pi = qint64(rnd.unit() * double(pi + 1));
    else
        pi = qMax<qint64>(0, pi - rnd.below(int(qMin<qint64>(nPatients, 40))));
    pi = std::clamp<qint64>(pi, 0, nPatients - 1);
    const Patient &patient = patients[size_t(pi)];
    Clinic &clinic = clinics[size_t(patient.clinic)];
    const Prescriber &prescriber = prescribers[size_t(patient.prescriber)];

    // The lines: a leading work and what goes with it.
    int type = 0;
    {
        // Walks the weights, which add up to 100. A draw of 50 passes 45 and stops at type 1. A
        // draw of 99 reaches type 7, because the last type takes whatever remains.
        int draw = rnd.below(100);
        while (type < int(std::size(kTypeWeights)) - 1 && draw >= kTypeWeights[type])
            draw -= kTypeWeights[type++];
    }
    const std::vector<int> &ofType = articlesByType[size_t(type)];
    const int leading = ofType[size_t(rnd.skewed(int(ofType.size())))];
    const int lineDraw = rnd.below(10);
    // The note has 1 line in 10 % of cases, 2 in 20 %, 3 in 40 %, 4 in 20 % and 5 in 10 %.
    const int lineCount = lineDraw < 1 ? 1 : (lineDraw < 3 ? 2 : (lineDraw < 7 ? 3 : (lineDraw < 9 ? 4 : 5)));
    const int unitsDraw = rnd.below(100);
    // Teeth per work: 1 in 60 % of cases, 2 in 20 %, 3 in 12 % and 4 in 8 %.
    const int units = unitsDraw < 60 ? 1 : (unitsDraw < 80 ? 2 : (unitsDraw < 92 ? 3 : 4));
    // Notes in the first half of the workdays get hand-added materials from the older batch.
    const bool older = date < workdays[workdays.size() / 2];

    std::array<Line, 5> ls;
    std::array<double, 3> base{0, 0, 0};
    for (int k = 0; k < lineCount; ++k) {
        Line &l = ls[size_t(k)];
        if (k == 0) {
            l.article = leading;
        } else {
            const int how = rnd.below(10);
            // Half of the further lines are of the leading type, 30 % are of type 6 or 7, and 20 %
            // are of any type.
            const std::vector<int> &pool = how < 5 ? ofType
                : how < 8 ? articlesByType[size_t(6 + rnd.below(2))]
                          : articlesByType[size_t(rnd.below(int(articlesByType.size())))];
            l.article = pool[size_t(rnd.below(int(pool.size())))];
        }
        Article &a = articles[size_t(l.article)];
        // Per-tooth articles count the work's teeth. Other articles have quantity 1, or 2 in 5 %
        // of lines.
        l.quantity = a.entry->perTooth ? units : (rnd.chance(0.05) ? 2 : 1);
        l.price = rnd2(a.pvp[size_t(clinic.tariff)] * factor);
        l.discount = rnd.chance(0.06) ? (rnd.chance(0.5) ? 5.0 : 10.0) : 0.0;
        l.cost = rnd2(a.cost * factor);
        l.rate = rate[size_t(a.slot)];
        // The first base whose rate the line has, as the line editor counts it.
        l.slot = l.rate == rate[0] ? 0 : (l.rate == rate[1] ? 1 : (l.rate == rate[2] ? 2 : -1));
        DocumentTotals::NoteLineAmounts amounts;
        // The amount comes from the same computation the note line uses; a missing amount counts
        // as 0.
        DocumentTotals::computeNoteLine({l.price, l.discount, l.quantity, l.cost}, amounts);
        l.amount = amounts.importe.value_or(0.0);
        if (l.slot >= 0)
            base[size_t(l.slot)] += l.amount;
        if (a.entry->stock)
            a.delivered += l.quantity;
        // Composite works bring their list; some others a material by hand.
        l.features = a.composite;
        if (l.features.isEmpty() && rnd.chance(0.3))
            l.features.append(2 * rnd.below(int(materials.size() / 2)) + (older ? 0 : 1));
    }
    const Article &lead = articles[size_t(leading)];

    // The state: notes of past months are nearly all invoiced.
    const int noteMonth = monthIndex(date);
    QString mark;
    // Notes from months before `last`'s month are 97 % invoiced ("F"), 2 % closed ("S") and 1 %
    // open ("N"). Notes from the final month are 45 % closed and never invoiced.
    if (noteMonth < monthIndex(last)) {
        const int draw = rnd.below(100);
        mark = draw < 97 ? QStringLiteral("F") : (draw < 99 ? kYes : kNo);
    } else {
        mark = rnd.chance(0.45) ? kYes : kNo;
    }
    const bool closed = mark != kNo;
    const bool invoiced = mark == QLatin1String("F");

    const int technician = rnd.skewed(int(technicians.size()));
    // The work kind follows the leading article's type. Three specific article codes are forced to
    // kinds 2 and 7.
    int workKind = DemoCatalog::articleTypes()[size_t(lead.entry->type)].workKind;
    if (lead.code == QLatin1String("PR001") || lead.code == QLatin1String("PR002"))
        workKind = 2;
    else if (lead.code == QLatin1String("PF009"))
        workKind = 7;
    const QString workName = str(DemoCatalog::workKinds()[size_t(workKind)]);
    // 30 % of notes get a work order text: "OT" and the note number.
    const QString ctrabajo = rnd.chance(0.3) ? QStringLiteral("OT%1").arg(index + 1) : QString();
    const QDate received = date.addDays(-rnd.between(3, 20));

    Invoice *invoice = nullptr;
    if (invoiced) {
        auto it = openInvoices.find(patient.clinic);
        if (it == openInvoices.end()) {
            Invoice inv;
            inv.clinic = patient.clinic;
            // Clinics with regime "E" are invoiced in series E and all others in series A, each
            // series with its own counter. The invoice is dated the last day of the note's month.
            inv.serie = clinic.regime == QLatin1String("E") ? QStringLiteral("E") : serieA;
            inv.number = inv.serie == serieA ? nextInvoiceA++ : nextInvoiceE++;
            inv.date = QDate(date.year(), date.month(), date.daysInMonth());
            it = openInvoices.emplace(patient.clinic, inv).first;
        }
        invoice = &it->second;
    }

    // Header.
    notes.set(nc.serie, serieA);
    notes.set(nc.albaran, number);
    notes.set(nc.fecha, date);
    notes.set(nc.cliente, clinic.code);
    notes.set(nc.nombre, clinic.name);
    if (rnd.chance(0.08))
        notes.set(nc.observ, pick(rnd, DemoCatalog::noteRemarks()));
    for (int i = 0; i < 3; ++i) {
        notes.set(nc.base[i], base[size_t(i)]);
        notes.set(nc.iva[i], rate[size_t(i)]);
        notes.set(nc.re[i], surcharge[size_t(i)]);
    }
    // 0 marks a note without an invoice.
    notes.set(nc.factura, invoice ? invoice->number : 0.0);
    notes.set(nc.marca, mark);
    notes.set(nc.paciente, patient.code);
    notes.set(nc.nompaciente, patient.name);
    notes.set(nc.compensacion, kYes);
    notes.set(nc.sustitucion, lead.entry->type == 5 ? kYes : kNo);
    notes.set(nc.tecnico, technicians[size_t(technician)]);
    notes.set(nc.ntecnico, double(technician + 1));
    notes.set(nc.tipoprot, workName);
    notes.set(nc.ntipoprot, double(workKind + 1));
    notes.set(nc.prescriptor, prescriber.code);
    notes.set(nc.nombrepres, prescriber.name);
    notes.set(nc.fechai, received);
    notes.set(nc.fechae, date);
    notes.set(nc.horae, rnd.chance(0.5) ? QTime(13, 0) : QTime(18, 0));
    if (!ctrabajo.isEmpty())
        notes.set(nc.ctrabajo, ctrabajo);
    if (rnd.chance(0.04))
        notes.set(nc.notas, pick(rnd, DemoCatalog::noteMemos()));
    // Types 0, 1, 2 and 7 get a shade. Half of them also get a fitting test 2 to 6 days after
    // reception, at a full or half hour between 9 and 18.
    if (type <= 2 || type == 7) {
        const int colour = rnd.skewed(int(DemoCatalog::colours().size()));
        notes.set(nc.color, double(colour + 1));
        notes.set(nc.ncolor, str(DemoCatalog::colours()[size_t(colour)]));
        if (rnd.chance(0.5)) {
            notes.set(nc.fpp, received.addDays(rnd.between(2, 6)));
            notes.set(nc.hpp, QTime(rnd.between(9, 18), rnd.chance(0.5) ? 0 : 30));
        }
    }
    // The teeth of the work.
    bool teeth[4][8] = {};
    if (lead.entry->perTooth) {
        const int quadrant = rnd.below(4);
        // The start runs from 0 to 8 - units, so the run of teeth stays in its quadrant: 3 teeth
        // start at 0 to 5.
        const int start = rnd.between(0, 8 - units);
        for (int tooth = start; tooth < start + units; ++tooth)
            teeth[quadrant][tooth] = true;
    } else if (lead.code == QLatin1String("PR001") || lead.code == QLatin1String("PR002")
               || lead.code == QLatin1String("IM006")) {
        // PR001 marks quadrants 0 and 1, PR002 quadrants 2 and 3, and IM006 either pair at random.
        const int arch = lead.code == QLatin1String("PR001") ? 0
            : lead.code == QLatin1String("PR002")            ? 2
                                                             : 2 * rnd.below(2);
        for (int tooth = 0; tooth < 8; ++tooth)
            teeth[arch][tooth] = teeth[arch + 1][tooth] = true;
    } else if (type == 1) {
        const int quadrant = rnd.below(4);
        // Draws may repeat a tooth, so fewer teeth than draws can end up marked.
        for (int n = rnd.between(2, 6); n > 0; --n)
            teeth[quadrant][rnd.below(8)] = true;
    }
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        for (int tooth = 0; tooth < 8; ++tooth)
            notes.set(nc.teeth[quadrant][tooth], teeth[quadrant][tooth] ? kYes : kNo);
    }

    // Lines and their traceability records.
    QString batches;
    int considered = 0;
    for (int k = 0; k < lineCount; ++k) {
        const Line &l = ls[size_t(k)];
        const Article &a = articles[size_t(l.article)];
        lines.set(lc.serie, serieA);
        lines.set(lc.albaran, number);
        lines.set(lc.numlin, double(k + 1));
        lines.set(lc.ref, a.code);
        lines.set(lc.concepto, a.wording);
        lines.set(lc.cantidad, l.quantity);
        lines.set(lc.precio, l.price);
        lines.set(lc.dto, l.discount);
        lines.set(lc.pcoste, l.cost);
        lines.set(lc.iva, l.rate);
        lines.insert();
        for (int m : l.features) {
            const Material &mat = materials[size_t(m)];
            features.set(fc.serie, serieA);
            features.set(fc.numfra, number);
            features.set(fc.nlinea, double(k + 1));
            // Record keys keep counting across all notes, from the maximum found by checkEmpty.
            features.set(fc.autoinc, nextFeature++);
            features.set(fc.codigo, mat.code);
            features.set(fc.descripcion, mat.description);
            features.set(fc.distribuidor, mat.distributor);
            features.set(fc.marca, mat.brand);
            features.set(fc.modelo, mat.model);
            features.set(fc.lote, mat.lot);
            features.insert();
            // The batch summary of the declaration: the first 16 records.
            if (++considered <= 16)
                batches += mat.description + QStringLiteral(" (Lote:") + mat.lot + QStringLiteral(").");
        }
    }

    // Closed and invoiced notes get fabrication and closing dates and the next declaration number.
    // The batch summary is stored only on these notes.
    if (closed) {
        notes.set(nc.fechafab, date);
        notes.set(nc.fc, date);
        notes.set(nc.declara, nextDeclaration);
        if (!batches.isEmpty())
            notes.set(nc.mlotes, batches);
    }
    if (invoice) {
        notes.set(nc.serief, invoice->serie);
        notes.set(nc.fechafac, invoice->date);
        for (int i = 0; i < 3; ++i)
            invoice->base[size_t(i)] += base[size_t(i)];
        // Only the invoice's first note fills these fields. flushInvoices writes them only when
        // the invoice ends up with exactly one note.
        if (++invoice->notes == 1) {
            invoice->patient = patient.code;
            invoice->patientName = patient.name;
            invoice->prescriber = prescriber.code;
            invoice->prescriberName = prescriber.name;
            invoice->technician = technicians[size_t(technician)];
            invoice->technicianCode = double(technician + 1);
            invoice->workKind = workName;
            invoice->workKindCode = double(workKind + 1);
            invoice->work = ctrabajo;
            invoice->declaration = nextDeclaration;
        }
    }
    // Incremented only after the invoice has copied it, so the note and its invoice carry the same
    // declaration number.
    if (closed)
        nextDeclaration += 1;
    notes.insert();
    // Notes come in date order, so this ends as the clinic's latest note.
    clinic.lastNote = date;
    clinic.lastNoteNumber = number;
}

// Writes the invoices of the month just ended, one per clinic, each either
// still pending or collected.
void DemoDataGenerator::Private::flushInvoices(DocumentTables &t)
{
    if (openInvoices.empty())
        return;
    const InvoiceColumns &ic = t.ic;
    DemoTable &invoices = t.invoices;
    DemoTable &pending = t.pending;
    DemoTable &collections = t.collections;
    static const QString kind = QStringLiteral("A");
    // Invoices dated within 75 days of `last` stay owed. An older invoice stays owed in 1.5 % of
    // cases; the rest are collected.
    const QDate recent = last.addDays(-75);

    for (auto &[clinicIndex, inv] : openInvoices) {
        const Clinic &c = clinics[size_t(clinicIndex)];
        // The invoice amount is the sum of its three bases, rounded. Series E invoices carry no
        // VAT; the others carry the company's VAT.
        const double amount = rnd2(inv.base[0] + inv.base[1] + inv.base[2]);
        const double vat = inv.serie == QLatin1String("E") ? 0.0 : companyVat;
        DocumentTotals::InvoiceHeaderAmounts totals;
        DocumentTotals::computeInvoiceHeader({amount, 0.0, vat, 0.0, 0.0, 0.0}, totals,
                                             DocumentTotals::InvoiceHeaderLayout::WithCollection);
        const double total = totals.total.value_or(0.0);
        const bool owed = inv.date >= recent || rnd.chance(0.015);

        invoices.set(ic.fecha, inv.date);
        invoices.set(ic.importe, amount);
        invoices.set(ic.dto, 0.0);
        invoices.set(ic.iva, vat);
        invoices.set(ic.cobrado, owed ? kNo : kYes);
        invoices.set(ic.razonsoc, c.name);
        invoices.set(ic.colegiado, c.colegiado);
        invoices.set(ic.direcc, c.address);
        invoices.set(ic.cif, c.nif);
        invoices.set(ic.cp, c.cp);
        invoices.set(ic.fpago1, double(c.payment));
        invoices.set(ic.dentista, c.code);
        invoices.set(ic.tipofra, kind);
        invoices.set(ic.numfra, inv.number);
        invoices.set(ic.serie, inv.serie);
        invoices.set(ic.irpf, 0.0);
        for (int i = 0; i < 3; ++i) {
            invoices.set(ic.base[i], inv.base[size_t(i)]);
            invoices.set(ic.iva_[i], rate[size_t(i)]);
            invoices.set(ic.re[i], surcharge[size_t(i)]);
        }
        if (inv.notes == 1) {
            // An invoice of one note carries the note's people, as when a
            // single note is invoiced from its editor.
            invoices.set(ic.nomdentista, inv.prescriberName);
            invoices.set(ic.nprescriptor, inv.prescriber);
            invoices.set(ic.codpaciente, inv.patient);
            invoices.set(ic.paciente, inv.patientName);
            invoices.set(ic.tecnico, inv.technician);
            invoices.set(ic.ntecnico, inv.technicianCode);
            invoices.set(ic.tipoprotesis, inv.workKind);
            invoices.set(ic.ntipoprot, inv.workKindCode);
            invoices.set(ic.declaracion, inv.declaration);
            if (!inv.work.isEmpty())
                invoices.set(ic.ctrabajo, inv.work);
        }
        invoices.insert();

        // The series and the integer number follow directly: series A number 12 gives "FRA
        // Nº:A12".
        const QString description = QStringLiteral("FRA Nº:") + inv.serie + QString::number(qint64(inv.number));
        if (owed) {
            pending.set(QStringLiteral("Fechafra"), inv.date);
            pending.set(QStringLiteral("Autonum"), nextPending++);
            pending.set(QStringLiteral("Vto"), inv.date);
            pending.set(QStringLiteral("Descripcion"), description);
            pending.set(QStringLiteral("Total"), total);
            // If the totals give no pending amount, the whole total is pending.
            pending.set(QStringLiteral("Pendiente"), totals.pendiente.value_or(total));
            pending.set(QStringLiteral("Factura"), inv.number);
            pending.set(QStringLiteral("Serie"), inv.serie);
            pending.set(QStringLiteral("Nomcli"), c.name.toUpper());
            pending.set(QStringLiteral("Cliente"), c.code);
            pending.insert();
        } else {
            static const int delays[] = {0, 5, 30, 45, 15, 90, 60, 10};
            collections.set(QStringLiteral("Clave"), nextCollection++);
            collections.set(QStringLiteral("Serie"), inv.serie);
            collections.set(QStringLiteral("Factura"), inv.number);
            collections.set(QStringLiteral("Concepto"), description);
            // Collection dates are delayed by the table entry for (payment - 1) % 8, plus 0 to 9
            // days.
            collections.set(QStringLiteral("Fecha"), inv.date.addDays(delays[(c.payment - 1) % 8] + rnd.below(10)));
            collections.set(QStringLiteral("Importe"), total);
            collections.set(QStringLiteral("Fpago"), double(c.payment));
            collections.set(QStringLiteral("Cliente"), QString::number(qint64(c.code)));
            collections.insert();
        }
    }
    // Emptied so that the next month opens new invoices, with numbers continuing from the
    // counters.
    openInvoices.clear();
}

// Counters, stock and the customers' last documents, now that every note is
// written.
void DemoDataGenerator::Private::finish()
{
    report(QStringLiteral("Contadores y existencias"), 0, 1);
    Transaction tx(db);
    {
        DemoTable t(db, QStringLiteral("seriesfras"));
        struct Serie { const char16_t *code, *description, *applyVat; double next; };
        // Each series records its next number. R was never used, so it starts at 1.
        const Serie series[] = {{u"A", u"FACTURAS CLINICAS", u"S", nextInvoiceA},
                                {u"E", u"FACTURAS EXENTAS", u"N", nextInvoiceE},
                                {u"R", u"FACTURAS RECTIFICATIVAS", u"S", 1.0}};
        for (const Serie &s : series) {
            t.set(QStringLiteral("Codigo"), str(s.code));
            t.set(QStringLiteral("Numero"), s.next);
            t.set(QStringLiteral("Dentista"), 0.0);
            t.set(QStringLiteral("aiva"), str(s.applyVat));
            t.set(QStringLiteral("Descripcion"), str(s.description));
            t.insert();
        }
    }
    const QString articleTable = sqlTable(QStringLiteral("articulos"));
    const QString updateStock = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                                    .arg(articleTable, q(QStringLiteral("Stock")), q(QStringLiteral("Entradas")),
                                         q(QStringLiteral("Salidas")), q(QStringLiteral("Codigo")));
    // Only stock articles that appeared on notes are rewritten. Stock keeps the opening amount,
    // and Entradas becomes that amount plus what was delivered.
    for (const Article &a : articles) {
        if (a.entry->stock && a.delivered > 0)
            db.exec(updateStock, {a.remaining, a.remaining + a.delivered, a.delivered, a.code});
    }
    const QString updateClinic = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                                     .arg(sqlTable(QStringLiteral("dentistas")),
                                          q(QStringLiteral("Fecha_ultima_compra")), q(QStringLiteral("Ult_doc")),
                                          q(QStringLiteral("Codigo")));
    for (const Clinic &c : clinics) {
        if (c.lastNote.isValid()) {
            // Dates are converted through the database dialect, because this raw UPDATE bypasses
            // DemoTable. Ult_doc is written as "A-" and the note number.
            db.exec(updateClinic, {db.dialect().toEngine(FieldType::Date, c.lastNote),
                                   QStringLiteral("A-%1").arg(qint64(c.lastNoteNumber)), c.code});
        }
    }
    // The UPDATE has no WHERE, so every parameter row gets the next invoice number and the next
    // declaration number.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                .arg(sqlTable(QStringLiteral("parametros")), q(QStringLiteral("Seriea")), q(QStringLiteral("NFRA"))),
            {nextInvoiceA, nextDeclaration});
    tx.commit();
}

// ---------------------------------------------------------------------------

DemoDataGenerator::DemoDataGenerator(Database &company, Database *global)
    : m_company(company)
    , m_global(global)
{
}

DemoDataGenerator::~DemoDataGenerator() = default;

void DemoDataGenerator::setProgress(Progress progress)
{
    // Private keeps a reference to this member, so it must not be replaced while run is executing.
    m_progress = std::move(progress);
}

DemoDataGenerator::Result DemoDataGenerator::run(const Options &options)
{
    QElapsedTimer clock;
    clock.start();
    Private p(m_company, m_global, options, m_progress);
    // The order matters. checkEmpty refuses before anything is written. parameters fixes the rates
    // used by every note. The masters and patients each commit in one transaction, while the notes
    // commit per batch. A failure in a later stage leaves the earlier stages already committed.
    p.checkEmpty();
    p.parameters();
    p.globalTables();
    p.report(QStringLiteral("Tablas maestras"), 0, 1);
    {
        Transaction tx(m_company);
        p.codeTables();
        p.suppliersAndMaterials();
        p.articlesAndLists();
        p.paymentMethodsAndBanks();
        p.clinicsAndPrescribers();
        tx.commit();
    }
    {
        Transaction tx(m_company);
        p.patientsTable();
        tx.commit();
    }
    p.documents();
    p.finish();
    // The time covers every stage, including the empty check.
    p.result.elapsedMs = clock.elapsed();
    return p.result;
}

} // namespace molvar

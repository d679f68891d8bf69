/*
 * Builds a supplier range for ExpenseRangeDialog and adds one check box that switches the report
 * between a flat listing and one grouped by supplier. The range names suppliers by reading
 * `Nombre` from the `proveedores` table by trimmed code and starts from the first and last
 * supplier codes. prepare() turns the check box into the `agrupar` parameter and into the
 * visibility of the group bands and of the supplier detail columns.
 */
#include "tprovfras.h"

#include "expenselookups.h"

#include "companysession.h"
#include "database.h"
#include "record.h"
#include "storedrow.h"
#include "tdm1.h"

#include <QCheckBox>

namespace molvar {

namespace {

ExpenseRangeDialog::Range suppliers(CompanySession &session)
{
    Database &db = session.company()->database();
    ExpenseRangeDialog::Range r;
    r.fromLabel = QStringLiteral("Desde proveedor");
    r.toLabel = QStringLiteral("Hasta proveedor");
    r.pickerKind = QStringLiteral("Tbrwproveedor");
    r.kind = SelectionValues::Kind::Supplier;
    r.unknownMessage = QStringLiteral("Proveedor inexistente");
    Database *dbPtr = &db;
    // An unknown code yields no name, which the dialog reports with `unknownMessage`.
    r.name = [dbPtr](const QString &code) -> std::optional<QString> {
        const auto found = StoredRow::read(*dbPtr, QStringLiteral("proveedores"), {QStringLiteral("Codigo")},
                                           {code.trimmed()}, false, {QStringLiteral("Nombre")});
        return found ? std::optional<QString>(found->asString(QStringLiteral("Nombre"))) : std::nullopt;
    };
    // Initial bounds are the first and last suppliers, read once when the dialog is built.
    r.first = ExpenseLookups::firstSupplier(db);
    r.last = ExpenseLookups::lastSupplier(db);
    r.reportFile = QStringLiteral("facturas_proveedores.qr2");
    // Typed as text, stored as numbers in the invoices.
    r.numericCodes = true;
    return r;
}

} // namespace

Tprovfras::Tprovfras(CompanySession &session, QWidget *parent)
    : ExpenseRangeDialog(session, kind(), QStringLiteral("Facturas de proveedores"), suppliers(session), parent)
{
    // The returned box is kept so prepare() can read its state when the report runs.
    m_group = addCheckBox(QStringLiteral("Agrupar por proveedor"), QStringLiteral("agrupar"));
}

void Tprovfras::prepare(ReportRun::Request &request) const
{
    // Grouped: ordered by supplier, with its header and "Total Proveedor",
    // and the supplier columns of the detail hidden.
    const bool grouped = m_group->isChecked();
    // The flag is passed as 1.0 or 0.0, not as a bool.
    request.parameters.insert(QStringLiteral("agrupar"), grouped ? 1.0 : 0.0);
    for (const QString &band : {QStringLiteral("cabProveedor"), QStringLiteral("pieProveedor")})
        request.visibility.insert(band, grouped);
    // Visibility of these items is the opposite of the band flags, so exactly one of the two
    // supplier layouts appears.
    for (const QString &item : {QStringLiteral("codigoProveedor"), QStringLiteral("nombreProveedor")})
        request.visibility.insert(item, !grouped);
}

} // namespace molvar

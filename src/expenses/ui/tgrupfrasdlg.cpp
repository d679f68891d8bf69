/*
 * Builds the expense-concept range for the shared ExpenseRangeDialog and opens it under its own
 * kind name. The range supplies the from/to labels, the Tbrwcongi picker and a name lookup that
 * accepts only numeric codes. It also starts from the first and last concept codes and names the
 * report file.
 */
#include "tgrupfrasdlg.h"

#include "companysession.h"
#include "database.h"
#include "expenselookups.h"
#include "record.h"
#include "tdm1.h"

namespace molvar {

namespace {

// Zero decimals, so a code of 12.0 reads "12".
QString whole(double code)
{
    return QString::number(code, 'f', 0);
}

ExpenseRangeDialog::Range concepts(CompanySession &session)
{
    Database *db = &session.company()->database();
    ExpenseRangeDialog::Range r;
    r.fromLabel = QStringLiteral("Desde grupo");
    r.toLabel = QStringLiteral("Hasta grupo");
    r.pickerKind = QStringLiteral("Tbrwcongi");
    r.kind = SelectionValues::Kind::ExpenseConcept;
    r.unknownMessage = QStringLiteral("Grupo inexistente");
    // A code that does not parse as a number has no name, which the dialog reports as unknown. The
    // database pointer is captured, so the lambda depends on the session's database outliving the
    // dialog.
    r.name = [db](const QString &code) -> std::optional<QString> {
        bool ok = false;
        const double number = code.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        const auto found = ExpenseLookups::expenseConcept(*db, number);
        return found ? std::optional<QString>(found->asString(QStringLiteral("Des"))) : std::nullopt;
    };
    // The first and last concepts are queried once, when the dialog is built, and become the
    // initial bounds.
    r.first = whole(ExpenseLookups::firstConcept(*db));
    r.last = whole(ExpenseLookups::lastConcept(*db));
    r.reportFile = QStringLiteral("gastos_grupos.qr2");
    r.numericCodes = true;
    return r;
}

} // namespace

Tgrupfrasdlg::Tgrupfrasdlg(CompanySession &session, QWidget *parent)
    : ExpenseRangeDialog(session, kind(), QStringLiteral("Gastos por grupos"), concepts(session), parent)
{
}

} // namespace molvar

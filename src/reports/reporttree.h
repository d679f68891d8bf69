#pragma once

#include <QList>
#include <QString>

namespace molvar {

class Database;

// The reports tree of the global database: categories (`infor1`) and, under
// the category whose PADRE equals theirs, report nodes (`inform1`) that run
// a procedure keyword or open a catalogued report file (`Plantilla`).
class ReportTree
{
public:
    struct Node
    {
        int parent = 0;
        int code = 0;
        QString title;
        QString procedure;
        QString templateFile;
    };

    // In PADRE, then CODIGO order.
    static QList<Node> categories(Database &global);
    static QList<Node> reports(Database &global);

    // A tree without categories gets the delivered one, in one transaction:
    // the three categories the report catalogue files under and the
    // predefined reports with their keywords. A tree with categories is
    // left as the lab has it. Throws DatabaseError.
    static void installDelivered(Database &global);

    // The keywords of the predefined reports.
    static QString clientsKeyword() { return QStringLiteral("clipac"); }
    static QString dentistsKeyword() { return QStringLiteral("dencol"); }
    static QString suppliersKeyword() { return QStringLiteral("proveed"); }
    static QString articlesKeyword() { return QStringLiteral("articul"); }
    static QString invoicesKeyword() { return QStringLiteral("frasfec"); }
    static QString expenseGroupsKeyword() { return QStringLiteral("grupos"); }
    static QString pendingNotesKeyword() { return QStringLiteral("albapen"); }
    static QString invoicedNotesKeyword() { return QStringLiteral("albafra"); }
    static QString workOrdersKeyword() { return QStringLiteral("ot"); }
    static QString supplierInvoicesKeyword() { return QStringLiteral("factuprov"); }
};

} // namespace molvar

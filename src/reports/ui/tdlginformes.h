#pragma once

#include "reporttree.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace molvar {

class CompanySession;

// "Informes": the reports tree, categories and under them their reports.
// Double-clicking a report runs it: a procedure keyword opens its range
// or document dialog (or the expense report windows when they are
// registered); a report file filed from the report catalogue previews that
// file; anything else opens nothing. A tree without categories gets the
// delivered one first.
class Tdlginformes : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlginformes(CompanySession &session, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    // Reads the tree again.
    void load();
    // Runs the report of that node (what a double click does).
    void open(const ReportTree::Node &node);
    // The report node of a tree item; none for a category.
    static std::optional<ReportTree::Node> nodeOf(const QTreeWidgetItem *item);

    static QString caption() { return QStringLiteral("Informes"); }

private:
    CompanySession &m_session;
    QTreeWidget *m_tree = nullptr;
};

} // namespace molvar

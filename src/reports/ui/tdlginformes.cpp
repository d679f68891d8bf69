/*
 * Shows the reports tree and runs the report behind a double-clicked entry. The constructor first
 * asks ReportTree to install the delivered tree in the global database. Then load() reads
 * categories and reports and stores each report's node on its item. nodeOf reads that node back,
 * and open() chooses what to run from the node's procedure keyword in a fixed order: list reports,
 * document reports, expense windows, then a plain template file.
 */
#include "tdlginformes.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "documentreportdialog.h"
#include "modalrunner.h"
#include "predefinedreports.h"
#include "promptservice.h"
#include "reportfile.h"
#include "reportlauncher.h"
#include "tdesdehasta.h"
#include "tdm2.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Item data role that carries the node; Qt::UserRole and above are free for application data.
enum Role { NodeRole = Qt::UserRole + 1 };

// Wraps the node in a type of its own so it can be stored in a QVariant through the metatype
// declared below.
struct StoredNode
{
    ReportTree::Node node;
};

} // namespace

} // namespace molvar

// Q_DECLARE_METATYPE has to be used outside any namespace, so the namespace is closed and reopened
// around it.
Q_DECLARE_METATYPE(molvar::StoredNode)

namespace molvar {

Tdlginformes::Tdlginformes(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(caption());
    // A tool window kept above the others, with only a title and a close button.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(360, 420);
    auto *quit = new QPushButton(QStringLiteral("Salir"), this);
    quit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (const auto node = nodeOf(item))
            open(*node);
    });
    try {
        // A database error here is shown, and the tree is still loaded with whatever it holds.
        ReportTree::installDelivered(m_session.globals().database());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    load();
}

void Tdlginformes::load()
{
    m_tree->clear();
    try {
        Database &global = m_session.globals().database();
        // A report is listed under each category whose parent field equals its own, and reports
        // that match no category are not shown. Only report items get node data.
        const QList<ReportTree::Node> reports = ReportTree::reports(global);
        for (const ReportTree::Node &category : ReportTree::categories(global)) {
            auto *top = new QTreeWidgetItem(m_tree, {category.title});
            for (const ReportTree::Node &report : reports) {
                if (report.parent != category.parent)
                    continue;
                auto *child = new QTreeWidgetItem(top, {report.title});
                child->setData(0, NodeRole, QVariant::fromValue(StoredNode{report}));
            }
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Runs even after a read error, expanding whatever items were added.
    m_tree->expandAll();
}

std::optional<ReportTree::Node> Tdlginformes::nodeOf(const QTreeWidgetItem *item)
{
    if (!item)
        return std::nullopt;
    const QVariant v = item->data(0, NodeRole);
    // An item without data, such as a category, holds an invalid QVariant, which does not convert,
    // so it yields no node.
    if (!v.canConvert<StoredNode>())
        return std::nullopt;
    return v.value<StoredNode>().node;
}

void Tdlginformes::open(const ReportTree::Node &node)
{
    using Document = PredefinedReports::Document;
    const QString &keyword = node.procedure;
    // List keywords are checked first and open the range dialog. Each dialog is local, so it is
    // destroyed when run returns.
    if (const PredefinedReports::ListReport *list = PredefinedReports::list(keyword)) {
        Tdesdehasta dialog(m_session, *list, this);
        ModalRunner::run(dialog);
        return;
    }
    const QList<std::pair<QString, Document>> documents = {
        {ReportTree::invoicesKeyword(), Document::Invoices},
        {ReportTree::pendingNotesKeyword(), Document::PendingNotes},
        {ReportTree::invoicedNotesKeyword(), Document::InvoicedNotes},
        {ReportTree::workOrdersKeyword(), Document::WorkOrders},
    };
    for (const auto &[word, document] : documents) {
        if (keyword == word) {
            DocumentReportDialog dialog(m_session, document, this);
            ModalRunner::run(dialog);
            return;
        }
    }
    // The expense reports are the windows of the expenses.
    const QList<std::pair<QString, QString>> windows = {
        {ReportTree::expenseGroupsKeyword(), QStringLiteral("Tgrupfrasdlg")},
        {ReportTree::supplierInvoicesKeyword(), QStringLiteral("Tprovfras")},
    };
    for (const auto &[word, kind] : windows) {
        if (keyword != word)
            continue;
        // A matching keyword returns here even when no factory is registered and nothing opens. A
        // dialog is run modally and then deleted; the QPointer turns that delete into a no-op if
        // the window was already destroyed while it ran. Any other widget is shown modeless and
        // frees itself on close.
        if (const WindowRegistry::Factory factory = WindowRegistry::factory(kind)) {
            QPointer<QWidget> window = factory(m_session, this);
            if (auto *dialog = qobject_cast<QDialog *>(window.data())) {
                ModalRunner::run(*dialog);
                delete window.data();
            } else if (window) {
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->show();
            }
        }
        return;
    }
    // Only a node with no keyword and a template file is previewed, with default options; any
    // other keyword opens nothing.
    if (keyword.isEmpty() && !node.templateFile.isEmpty()) {
        ReportRun::Request request;
        request.path = ReportFile::resolve(m_session.workspace().folder().reportFolder(), node.templateFile);
        ReportLauncher::preview(m_session, request, ReportRun::Options{}, this);
    }
}

} // namespace molvar

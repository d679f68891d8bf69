#include "tbrwordenes.h"

#include "companysession.h"
#include "databaseerror.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentparameters.h"
#include "listcontexts.h"
#include "promptservice.h"
#include "record.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgpar.h"
#include "workorders.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace molvar {

namespace {

// The number "Añadir" proposed for the order being added, which the editor
// hands to DocumentHeaders::store: shared by the declaration's two hooks.
struct Proposal
{
    double number = 0;
};

// Puts a command of the "Opciones" panel right after `after`, as the
// panel's own commands are made.
QPushButton *insertCommand(QWidget *panel, QPushButton *after, const QString &text)
{
    auto *button = new QPushButton(text, panel);
    button->setObjectName(text);
    button->setFocusPolicy(Qt::NoFocus);
    const QList<QVBoxLayout *> layouts = panel->findChildren<QVBoxLayout *>();
    for (QVBoxLayout *layout : layouts) {
        const int at = layout->indexOf(after);
        if (at >= 0) {
            layout->insertWidget(at + 1, button);
            return button;
        }
    }
    panel->layout()->addWidget(button);
    return button;
}

} // namespace

ListWindowDef Tbrwordenes::declaration(CompanySession &session)
{
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    using F = GridColumn::Format;
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwordenes");
    s.caption = QStringLiteral("Ordenes de trabajo");
    s.component = QStringLiteral("par");
    s.columns = {
        {QStringLiteral("Serie"), QStringLiteral("Serie"), Left, F::Text},
        {QStringLiteral("Albaran"), QStringLiteral("NºParte"), Right, F::Text},
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), Left, F::Date},
        {QStringLiteral("ctrabajo"), QStringLiteral("Código Trabajo"), Left, F::Text},
        {QStringLiteral("Cliente"), QStringLiteral("Clinica"), Right, F::Text},
        {QStringLiteral("Nombre"), QStringLiteral("Nombre clinica"), Left, F::Text},
        {QStringLiteral("Paciente"), QStringLiteral("Paciente"), Right, F::Text},
        {QStringLiteral("Nompaciente"), QStringLiteral("Nombre paciente"), Left, F::Text},
        {QStringLiteral("Ndentis"), QStringLiteral("Dentista"), Left, F::Text},
        {QStringLiteral("Fentrega"), QStringLiteral("Fecha entrega teorica"), Left, F::Date},
        {QStringLiteral("dia"), QStringLiteral("Día entrega"), Left, F::Text},
        {QStringLiteral("Tipoprot"), QStringLiteral("Protesis"), Left, F::Text},
        {QStringLiteral("Tecnico"), QStringLiteral("Tecnico"), Left, F::Text},
        {QStringLiteral("Marca"), QStringLiteral("Traspasada"), Left, F::Text},
        {QStringLiteral("total"), QStringLiteral("Total"), Right, F::Money},
    };
    s.searchFields = {QStringLiteral("Nombre"), QStringLiteral("Nompaciente")};
    s.exportFile = QStringLiteral("exportar/ordenes de trabajo.xls");
    auto proposal = std::make_shared<Proposal>();
    s.prepareNew = [proposal](TableComponent &orders) {
        proposal->number = DocumentHeaders::appendNew(orders, DocumentKind::workOrder(),
                                                      DocumentParameters::read(orders.database()));
    };
    s.editor = [&session, proposal](TableComponent &orders, QWidget *parent) -> QDialog * {
        const bool isNew = orders.state() == TableComponent::State::Insert;
        return new Tdlgpar(orders, session, isNew ? proposal->number : 0, parent);
    };
    return s;
}

Tbrwordenes::Tbrwordenes(CompanySession &session, bool selectionMode, QWidget *parent)
    : Tbrw2007(declaration(session), ListContexts::company(session), selectionMode, parent)
{
    m_print = insertCommand(leftPanel(), button(QStringLiteral("Eliminar")), QStringLiteral("Imprimir orden "));
    m_toggle = insertCommand(leftPanel(), m_print, QStringLiteral("Desmarcar"));
    m_print->setEnabled(false);
    connect(m_toggle, &QPushButton::clicked, this, &Tbrwordenes::toggleMark);
    // "Eliminar" and keypad "-" delete the order with its lines.
    QPushButton *remove = button(QStringLiteral("Eliminar"));
    disconnect(remove, &QPushButton::clicked, nullptr, nullptr);
    connect(remove, &QPushButton::clicked, this, &Tbrwordenes::deleteOrder);
}

bool Tbrwordenes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers().testFlag(Qt::KeypadModifier) && key->key() == Qt::Key_Minus) {
            deleteOrder();
            return true;
        }
    }
    return Tbrw2007::eventFilter(watched, event);
}

void Tbrwordenes::deleteOrder()
{
    if (focusedRow() < 0)
        return;
    const int row = grid()->currentIndex().row();
    if (goToFocused() && StandardQuestions::confirmDelete()) {
        try {
            WorkOrders::remove(table().database(), table().asString(QStringLiteral("Serie")),
                               table().asFloat(QStringLiteral("Albaran")));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        model().reload();
        // The row that took the deleted one's place, or the new last one.
        const int rows = model().rowCount();
        if (rows > 0)
            grid()->setCurrentIndex(model().index(qMin(row, rows - 1), 0));
        Q_EMIT dataChanged();
    }
    if (isVisible())
        grid()->setFocus();
}

bool Tbrwordenes::goToFocused()
{
    const int row = focusedRow();
    if (row < 0)
        return false;
    try {
        return table().gotoBookmark(model().bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

void Tbrwordenes::toggleMark()
{
    if (focusedRow() < 0)
        return;
    const bool confirmed = PromptService::instance().askYesNo(
        QStringLiteral("Atención"), WorkOrders::toggleQuestion(), PromptService::Icon::Question,
        PromptService::Answer::No);
    if (confirmed && goToFocused()) {
        try {
            WorkOrders::toggleMark(table());
        } catch (const DatabaseError &) {
            // A failed change of state is not reported: the order stays as it was.
        }
        if (table().state() != TableComponent::State::Browse)
            table().cancel();
        model().reload();
        focusRecord();
        Q_EMIT dataChanged();
    }
    if (isVisible())
        grid()->setFocus();
}

} // namespace molvar

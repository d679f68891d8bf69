/*
 * Lists the collections of one clinic. When shown, it limits index cobcli to the clinic's code,
 * written as text. "Nuevo" and "Editar" are hidden, so the only change made here is a deletion
 * through Collections::remove, followed by a reload.
 */
#include "tbrwcob.h"

#include "collections.h"
#include "listcontexts.h"
#include "promptservice.h"
#include "standardquestions.h"
#include "tablecomponent.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace molvar {

LookupWindowDef Tbrwcob::declaration(const QString &clinic)
{
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    LookupWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwcob");
    s.caption = QStringLiteral("Histórico de cobros");
    s.component = QStringLiteral("cob");
    s.columns = {
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), Left, GridColumn::Format::Date},
        {QStringLiteral("Serie"), QStringLiteral("Serie"), Left, GridColumn::Format::Text},
        {QStringLiteral("Factura"), QStringLiteral("Factura"), Right, GridColumn::Format::Text},
        {QStringLiteral("Comentario"), QStringLiteral("Comentario"), Left, GridColumn::Format::Text},
        {QStringLiteral("Importe"), QStringLiteral("Importe"), Right, GridColumn::Format::Money},
        {QStringLiteral("Fpago"), QStringLiteral("Forma de pago"), Right, GridColumn::Format::Text},
    };
    s.onShow = [clinic](TableComponent &table) {
        table.setIndexName(QStringLiteral("cobcli"));
        // The index is set before the range, so the range applies to cobcli's keys. The clinic
        // arrives already formatted as text.
        table.setRange({clinic}, {clinic});
        table.first();
    };
    return s;
}

Tbrwcob::Tbrwcob(CompanySession &session, double clinic, const QString &name, QWidget *parent)
    : Twndbrowers(declaration(QString::number(clinic, 'f', 0)), ListContexts::company(session), false, parent)
{
    // Makes this a top-level window even though it has a parent.
    setWindowFlag(Qt::Window);
    searchBox()->hide();
    orderSelector()->hide();
    for (const QString &text : {QStringLiteral("Nuevo"), QStringLiteral("Editar")}) {
        // action() can return null, so each action is checked before it is hidden.
        if (QAction *a = action(text))
            a->setVisible(false);
    }
    auto *row = new QHBoxLayout;
    m_client = new QLineEdit(name, this);
    m_client->setObjectName(QStringLiteral("Cliente"));
    // The box is disabled: it only shows the clinic's name and cannot change the filter.
    m_client->setEnabled(false);
    row->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    row->addWidget(m_client, 1);
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, row);
    resize(720, 420);
}

void Tbrwcob::deleteRecord()
{
    if (!hasCurrentRecord())
        return;
    if (StandardQuestions::confirmDelete()) {
        // The key is read from the current record first, because Collections::remove works only
        // from the database and that key.
        const double key = table().asFloat(QStringLiteral("Clave"));
        guarded([this, key] { Collections::remove(table().database(), key); });
        // The grid reloads even when the removal failed inside guarded.
        reloadGrid();
    }
    // Focus returns to the grid whether or not the deletion was confirmed.
    focusGrid();
}

} // namespace molvar

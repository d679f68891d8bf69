/*
 * Extends the standard list window Tbrwstd for templates with a kind combo box that filters and
 * orders the table cursor, and with its own search, which keys on kind and code or name. applyKind
 * rebuilds the conditions and index whenever the kind or the order changes, then reloads the grid.
 * searchTemplate positions the cursor with findNearest on the index applyKind chose. newRecord
 * appends a template of the selected kind and opens the editor.
 */
#include "tbrwplantillas.h"

#include "cataloglists.h"
#include "catalogrecords.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "templatekinds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace molvar {

namespace {

const QString kKind = QStringLiteral("Tipo");
constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kKindColumn = 2;
// Position of the name entry in the order selector; position 0 is the code order.
constexpr int kNameOrder = 1;

// The "Tipo" column: the kind's list text instead of its letter.
class KindDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        Q_UNUSED(locale);
        // The locale is unused because listText maps the stored letter itself.
        return TemplateKinds::listText(value.toString());
    }
};

} // namespace

Tbrwplantillas::Tbrwplantillas(CompanySession &session, const ListWindowContext &context, QWidget *parent)
    : Tbrwstd(CatalogLists::templates(session), context, false, parent)
{
    m_kinds = new QComboBox(this);
    m_kinds->setObjectName(QStringLiteral("tipos"));
    // The all-kinds entry goes first, so index 0 is the unfiltered view.
    m_kinds->addItem(TemplateKinds::allKindsText(), TemplateKinds::allKindsCode());
    for (const TemplateKinds::Kind &kind : TemplateKinds::all())
        m_kinds->addItem(kind.listText, kind.code);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    row->addWidget(m_kinds, 1);
    // The kind row goes at position 1 of the window's vertical layout; with any other layout the
    // selector is not placed.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertLayout(1, row);

    grid()->setItemDelegateForColumn(kKindColumn, new KindDelegate(grid()));

    // The family's search compares the first field of the order, which is
    // the kind under a kind's index: this window searches on its own.
    disconnect(searchBox(), &QLineEdit::textChanged, this, nullptr);
    connect(searchBox(), &QLineEdit::textChanged, this, &Tbrwplantillas::searchTemplate);
    // After the family has applied the order of the selector.
    connect(orderSelector(), &QComboBox::currentIndexChanged, this, [this] { applyKind(); });
    connect(m_kinds, &QComboBox::currentIndexChanged, this, [this] {
        applyKind();
        // Clearing the box runs searchTemplate with empty text, which moves to the first record of
        // the new view.
        searchBox()->clear();
    });
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Only the code and name titles change the order; clicks on other columns are ignored.
        if (column == kCodeColumn || column == kNameColumn)
            selectOrder(column == kCodeColumn ? 0 : kNameOrder);
    });
}

QString Tbrwplantillas::selectedKind() const
{
    return m_kinds->currentData().toString();
}

void Tbrwplantillas::selectKind(const QString &code)
{
    const int entry = m_kinds->findData(code);
    if (entry >= 0)
        m_kinds->setCurrentIndex(entry);
}

void Tbrwplantillas::applyKind()
{
    const QString kind = selectedKind();
    const bool byName = currentOrder() == kNameOrder;
    guarded([this, &kind, byName] {
        TableComponent &t = table();
        t.clearConditions();
        // All kinds: no condition, and the order's own index (NOM for names, the primary key for
        // codes).
        if (kind == TemplateKinds::allKindsCode()) {
            if (byName)
                t.setIndexName(QStringLiteral("NOM"));
            else
                t.setPrimaryOrder();
        } else {
            // One kind: an Equal condition on Tipo and an index that leads with the kind, so
            // findNearest below can take the pair (kind, value).
            t.addCondition(kKind, TableComponent::Comparison::Equal, kind);
            t.setIndexName(byName ? QStringLiteral("itipon") : QStringLiteral("itipoc"));
        }
        // first() puts the cursor on the first row of the new view before reloadGrid.
        t.first();
    });
    reloadGrid();
}

void Tbrwplantillas::searchTemplate(const QString &text)
{
    const bool byName = currentOrder() == kNameOrder;
    const QString kind = selectedKind();
    const bool moved = guarded([this, &text, &kind, byName] {
        TableComponent &t = table();
        if (text.isEmpty()) {
            t.first();
            return;
        }
        QVariant value = text;
        if (!byName) {
            bool ok = false;
            // On the code order the text must parse as an amount; e.g. "12" seeks code 12.
            const double code = SpanishFormat::parseAmount(text, &ok);
            if (!ok)
                return;  // letters typed on the code order move nothing
            value = code;
        }
        // The key values follow the index set by applyKind: the value alone under all kinds, kind
        // then value under one kind.
        if (kind == TemplateKinds::allKindsCode())
            t.findNearest({value});
        else
            t.findNearest({kind, value});
    });
    if (moved)
        showCurrentRecord();
}

void Tbrwplantillas::newRecord()
{
    const QString kind = selectedKind();
    if (guarded([this, &kind] { CatalogRecords::appendTemplate(table(), kind); })) {
        runEditor();
        return;
    }
    // If the append failed but left the table in insert or edit, that state is cancelled so no
    // half-made record stays pending.
    const TableComponent::State state = table().state();
    if (state == TableComponent::State::Insert || state == TableComponent::State::Edit)
        guarded([this] { table().cancel(); });
    focusGrid();
}

} // namespace molvar

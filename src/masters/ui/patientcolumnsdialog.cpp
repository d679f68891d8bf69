/*
 * Builds the column settings dialog as a checkable QListWidget with one entry per grid column,
 * ordered by the layout passed in and then by any columns that layout leaves out. "Subir" and
 * "Bajar" move the current entry through moveCurrent. After the dialog closes, layout() reads the
 * entries back in their shown order, together with their tick states. The widths and sort of the
 * layout passed in are kept unchanged in that result.
 */
#include "patientcolumnsdialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

PatientColumnsDialog::PatientColumnsDialog(const QList<GridColumn> &columns, const GridLayout &current,
                                           QWidget *parent)
    : QDialog(parent)
    , m_current(current)
{
    setObjectName(QStringLiteral("Configurar"));
    setWindowTitle(QStringLiteral("Configuración rejilla datos"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("columnas"));

    // The layout's order first, then the columns it does not name.
    QStringList order;
    // Fields are matched case-insensitively, but the column's own spelling is stored. A field that
    // names no column is dropped, and one named twice is kept once. Example: order {"NOMBRE",
    // "dni"} with columns dni, nombre, telefono gives nombre, dni, telefono.
    for (const QString &field : current.order) {
        for (const GridColumn &c : columns) {
            if (c.field.compare(field, Qt::CaseInsensitive) == 0 && !order.contains(c.field))
                order.append(c.field);
        }
    }
    for (const GridColumn &c : columns) {
        if (!order.contains(c.field))
            order.append(c.field);
    }
    // An exact compare is enough here, since order holds only the columns' own spellings.
    for (const QString &field : std::as_const(order)) {
        for (const GridColumn &c : columns) {
            if (c.field != field)
                continue;
            auto *item = new QListWidgetItem(c.title, m_list);
            // The field name is kept under Qt::UserRole, and layout() reads it back from there;
            // the visible text is the column title.
            item->setData(Qt::UserRole, c.field);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The hidden test ignores case. A column that the hidden list does not name starts
            // ticked.
            item->setCheckState(current.hidden.contains(c.field, Qt::CaseInsensitive) ? Qt::Unchecked : Qt::Checked);
        }
    }
    // Starting with a current row lets "Subir" and "Bajar" work at once; with no current row,
    // moveCurrent does nothing.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    auto *up = new QPushButton(QStringLiteral("Subir"), this);
    auto *down = new QPushButton(QStringLiteral("Bajar"), this);
    // Neither button may become the default, so Enter is left to the button box.
    up->setAutoDefault(false);
    down->setAutoDefault(false);
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(moves);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
}

// A step of -1 moves up and +1 moves down. Nothing moves when there is no current row or the
// target is outside the list, e.g. row 0 with step -1. Taking the item out and inserting it again
// keeps its check state and field. Making the target current lets repeated presses keep moving the
// same entry.
void PatientColumnsDialog::moveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

GridLayout PatientColumnsDialog::layout() const
{
    GridLayout result;
    result.widths = m_current.widths;
    result.sortField = m_current.sortField;
    result.sortOrder = m_current.sortOrder;
    // Every entry goes to order. Any entry not fully Checked also goes to hidden, so a partial
    // check counts as hidden.
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        const QString field = item->data(Qt::UserRole).toString();
        result.order.append(field);
        if (item->checkState() != Qt::Checked)
            result.hidden.append(field);
    }
    return result;
}

} // namespace molvar

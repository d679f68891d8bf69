#include "twnddonnee.h"

#include "tablecomponent.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace molvar {

namespace {

// The grid that holds `widget` (the grid itself or its cell editor).
QTableView *gridOf(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QTableView *>(w))
            return grid;
    }
    return nullptr;
}

} // namespace

Twnddonnee::Twnddonnee(TableComponent &table, QWidget *parent)
    : EditorDialog(table, EditorCloseStep::Editor::Master, parent)
{
    okButton()->setToolTip(QStringLiteral("Datos correctos, abandonar formulario"));
    cancelButton()->setToolTip(QStringLiteral("Datos no son correctos, abandonar formulario"));
}

Twnddonnee::~Twnddonnee() = default;

void Twnddonnee::setCodeAndName(QWidget *code, QWidget *name)
{
    m_code = code;
    m_name = name;
}

bool Twnddonnee::isNewRecord() const
{
    return table().state() == TableComponent::State::Insert;
}

void Twnddonnee::focusOnShow()
{
    if (!m_code || !m_name)
        return;
    const bool isNew = isNewRecord();
    // The code of an existing record is its identity: it is not edited.
    m_code->setEnabled(isNew);
    (isNew ? m_code : m_name)->setFocus(Qt::OtherFocusReason);
}

void Twnddonnee::focusAfterRefusedClose()
{
    if (!m_code || !m_name)
        return;
    (isNewRecord() ? m_code : m_name)->setFocus(Qt::OtherFocusReason);
}

void Twnddonnee::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A grid passes Enter on to its window, where it would press the
    // default button.
    if (enter && plain && moveToNextColumn()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Twnddonnee::moveToNextColumn()
{
    QWidget *focus = focusWidget();
    if (!focus || qobject_cast<QAbstractButton *>(focus))
        return false;
    QTableView *grid = gridOf(focus);
    if (!grid || !grid->model())
        return false;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return false;
    // Columns in the order the user sees them, hidden ones skipped.
    const QHeaderView *header = grid->horizontalHeader();
    const int count = header->count();
    int visual = header->visualIndex(current.column());
    for (int step = 0; step < count; ++step) {
        visual = (visual + 1) % count;
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column)) {
            grid->setCurrentIndex(grid->model()->index(current.row(), column, current.parent()));
            return true;
        }
    }
    return true;
}

} // namespace molvar

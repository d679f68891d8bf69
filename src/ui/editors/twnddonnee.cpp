#include "twnddonnee.h"

#include "editorclosestep.h"
#include "fieldbinder.h"
#include "tablecomponent.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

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
    : QDialog(parent)
    , m_table(table)
    , m_binder(new FieldBinder(&table, this))
{
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));

    m_ok = new QPushButton(QStringLiteral("Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("aceptar"));
    m_ok->setToolTip(QStringLiteral("Datos correctos, abandonar formulario"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    m_cancel->setToolTip(QStringLiteral("Datos no son correctos, abandonar formulario"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addLayout(buttons);
}

Twnddonnee::~Twnddonnee() = default;

void Twnddonnee::setCodeAndName(QWidget *code, QWidget *name)
{
    m_code = code;
    m_name = name;
}

bool Twnddonnee::isNewRecord() const
{
    return m_table.state() == TableComponent::State::Insert;
}

void Twnddonnee::done(int result)
{
    if (!EditorCloseStep::run(EditorCloseStep::Editor::Master, m_table, result == QDialog::Accepted)) {
        focusAfterRefusedClose();
        return;
    }
    QDialog::done(result);
}

void Twnddonnee::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the system is not a new showing of the record.
    if (event->spontaneous())
        return;
    m_binder->load();
    focusOnShow();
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

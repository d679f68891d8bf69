/*
 * Builds the Document kind of the shared editor dialog and adds a status bar, without a size grip,
 * below its buttons.
 */
#include "twnddatos.h"

#include <QStatusBar>
#include <QVBoxLayout>

namespace molvar {

TWndDatos::TWndDatos(TableComponent &table, QWidget *parent)
    : EditorDialog(table, EditorCloseStep::Editor::Document, parent)
{
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);
    mainLayout()->addWidget(m_status);
}

TWndDatos::~TWndDatos() = default;

} // namespace molvar

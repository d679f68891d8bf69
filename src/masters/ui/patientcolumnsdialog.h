#pragma once

#include "gridcolumn.h"
#include "gridlayout.h"

#include <QDialog>
#include <QList>

class QListWidget;

namespace molvar {

// "Configuración rejilla datos" of the patients' lookup list: which
// columns the grid shows and in what order. Each column is a ticked
// (shown) or unticked (hidden) entry; "Subir" and "Bajar" move the
// current entry.
class PatientColumnsDialog : public QDialog
{
    Q_OBJECT

public:
    PatientColumnsDialog(const QList<GridColumn> &columns, const GridLayout &current, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    void moveCurrent(int step);
    // The layout chosen: the entries' order, the unticked ones hidden, the
    // widths and the sort of the layout given.
    GridLayout layout() const;

private:
    QListWidget *m_list = nullptr;
    GridLayout m_current;
};

} // namespace molvar

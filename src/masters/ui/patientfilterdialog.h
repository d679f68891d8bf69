#pragma once

#include "gridcolumn.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;

namespace molvar {

// "Configuración filtros" of the patients' lookup list: shows only the
// patients whose chosen field contains every word of a text. "Aceptar"
// applies the filter, "Quitar filtro" removes it, "Cancelar" leaves the
// list as it was.
class PatientFilterDialog : public QDialog
{
    Q_OBJECT

public:
    enum Result { Removed = 2 };

    // `columns`: the fields that can be filtered; the current filter, if
    // any, is shown.
    PatientFilterDialog(const QList<GridColumn> &columns, const QString &field, const QString &text,
                        QWidget *parent = nullptr);

    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *textBox() const { return m_text; }
    QString field() const;
    QString text() const;

private:
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
};

} // namespace molvar

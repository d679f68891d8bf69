#pragma once

#include "codetables.h"
#include "twnddonnee.h"

class QLineEdit;

namespace molvar {

// The master editor of a code table ("Ttecnicodlg", "Tcoloresdlg",
// "Ttradlg", "Ttpdlg"): "Código" and "Nombre", and the technician's
// "NºColegiado". An existing record has its code disabled and the focus on
// the name; a new one has the code enabled and focused.
class CodeTableEditor : public Twnddonnee
{
    Q_OBJECT

public:
    CodeTableEditor(const CodeTables::Member &member, TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    // Null unless the table has a licence number.
    QLineEdit *licenceEdit() const { return m_licence; }

private:
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_licence = nullptr;
};

} // namespace molvar

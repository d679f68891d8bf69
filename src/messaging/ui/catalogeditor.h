#pragma once

#include "twnddatos.h"

class QLineEdit;

namespace molvar {

class LeaveFieldCheck;

// What the contact, contact type, template and e-mail template editors
// share (document editor base): the code box `Codigo` and a name box.
//
//  - For a new record the code is enabled and focused; for an existing one
//    it is disabled and the focus starts on the name.
//  - Leaving the code (other than for "Cancelar") while it is 0 shows
//    `zeroCodeText` in an error box and the focus returns to it.
//  - A refused save returns the focus to the code for a new record, to the
//    name otherwise.
class CatalogEditor : public TWndDatos
{
    Q_OBJECT

public:
    CatalogEditor(TableComponent &table, const QString &zeroCodeText, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }

    // "Aceptar" checks the code of a new record first: the focus may never
    // have left it.
    void done(int result) override;

protected:
    // Call once the boxes exist, before the first showing; the editor binds
    // the code to `Codigo` itself.
    void setCodeAndName(QLineEdit *code, QLineEdit *name);
    bool isNewRecord() const;

    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    QString m_zeroCodeText;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    LeaveFieldCheck *m_codeCheck = nullptr;
};

} // namespace molvar

#pragma once

#include "twndbrowers.h"

class QLineEdit;

namespace molvar {

class CompanySession;

// "Histórico de cobros": the collections of one clinic (index `cobcli`)
// under the disabled box "Cliente" with the clinic's name; "Suprimir"
// asks the deletion question and deletes the collection with what it did
// (Collections::remove: the amount owed again, its cash movement gone);
// navigator; "Salir". A window of its own beside the pending-collection
// list.
class Tbrwcob : public Twndbrowers
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwcob"); }
    static LookupWindowDef declaration(const QString &clinic);

    Tbrwcob(CompanySession &session, double clinic, const QString &name, QWidget *parent = nullptr);

    QLineEdit *clientEdit() const { return m_client; }

    void deleteRecord() override;

private:
    QLineEdit *m_client = nullptr;
};

} // namespace molvar

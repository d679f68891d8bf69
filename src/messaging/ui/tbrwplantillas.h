#pragma once

#include "tbrwstd.h"

class QComboBox;

namespace molvar {

class CompanySession;

// The template catalogue "Plantillas" (standard list window): the kind
// selector "Tipo" ("TODOS LOS TIPOS", then the list texts of
// TemplateKinds) above the search box and the orders "Código" / "Nombre"
// (also F5, or a click on the code or name column's title).
//
//  - With a kind selected the window shows only that kind, ordered by
//    (kind, code) or (kind, name) (indexes itipoc, itipon), and the search
//    box positions on the nearest (kind, typed code or name); under "TODOS
//    LOS TIPOS" the order is the key or NOM and the search compares the
//    code or name alone. Both are read in the database, on the window's
//    own cursor.
//  - "Nuevo" appends a template with the highest code + 1 and the
//    selected kind ("A" under "TODOS LOS TIPOS") and opens the editor. A
//    template whose kind the editor changes leaves the list of its old
//    kind.
//  - The "Tipo" column shows the kind's list text.
class Tbrwplantillas : public Tbrwstd
{
    Q_OBJECT

public:
    Tbrwplantillas(CompanySession &session, const ListWindowContext &context, QWidget *parent = nullptr);

    QComboBox *kindSelector() const { return m_kinds; }
    // The kind code shown: "A", or "." for every kind.
    QString selectedKind() const;
    void selectKind(const QString &code);

    // Positions on the nearest (kind,) code or name in the current order.
    void searchTemplate(const QString &text);

    void newRecord() override;

private:
    // Restricts the cursor to the selected kind and orders it by the index
    // of that kind and the current order.
    void applyKind();

    QComboBox *m_kinds = nullptr;
};

} // namespace molvar

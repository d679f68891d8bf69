#pragma once

#include "headerlookups.h"
#include "selectionvalues.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace molvar {

class CodeBox;
class CompanySession;
class EditorDialog;
struct DocumentKind;

// The code boxes of a document header editor (a delivery note or a work
// order), each with its picker and its look-up on leaving, writing what
// the Part of each box says into the editor's record:
//
//  - clinic (`Cliente`, name `Nombre`), picker "Tbrwdentista": leaving looks
//    the clinic up ("Dentista no existe"); found, the name is copied and the
//    clinic's price list becomes the header's;
//  - patient (`Paciente`, name `Nompaciente`), picker "Tbrwcli": the patient
//    found is applied (HeaderLookups::applyPatient: its clinic and
//    prescriber only when they are not zero) ("Paciente no existe");
//  - prescriber (the kind's prescriber field and name), picker
//    "Tbrwprescrip" ("Dentista no existe");
//  - the code tables (work type, colour, technician, test type, protocol):
//    a code other than 0 is looked up and its name copied into the name
//    field, when there is one; code 0 is not looked up.
//
// Every picker writes the chosen code and name and puts the focus back in
// its box. The editor binds the name fields itself; after every change the
// boxes call the editor's reload function (the binder's load() unless
// told otherwise).
class HeaderCodeBoxes : public QObject
{
    Q_OBJECT

public:
    HeaderCodeBoxes(CompanySession &session, EditorDialog &editor, const DocumentKind &kind);

    // What refills the editor's controls after a box changed the record.
    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }

    CodeBox *clinicBox(const QString &objectName, QWidget *parent);
    CodeBox *patientBox(const QString &objectName, QWidget *parent);
    // The prescriber: the note looks every code up, 0 too ("Selección
    // dentista/prescriptor"); the work order takes 0 as no prescriber
    // ("Selección dentista").
    enum class ZeroCode { LookedUp, Accepted };
    CodeBox *prescriberBox(const QString &objectName, QWidget *parent, ZeroCode zero = ZeroCode::LookedUp,
                           const QString &hint = QStringLiteral("Selección dentista/prescriptor"));
    // A code table: `codeField` holds the code, `nameField` (may be empty)
    // receives its name.
    CodeBox *masterBox(HeaderLookups::Master master, const QString &codeField, const QString &nameField,
                       const QString &objectName, QWidget *parent);

    // The picker's list window and selection kind of a code table.
    static QString listKind(HeaderLookups::Master master);
    static SelectionValues::Kind selectionKind(HeaderLookups::Master master);
    static QString hint(HeaderLookups::Master master);

    // The clinic's price list (`Tarifa`), read again from the header's
    // clinic; empty when the header has no existing clinic.
    QString priceList() const { return m_priceList; }
    void refreshPriceList();

    const QList<CodeBox *> &boxes() const { return m_boxes; }
    // "Aceptar": the look-up of the box that still has the focus runs now;
    // false when it failed or a failed one's focus is on its way back.
    bool checkFocused();
    void setReadOnly(bool readOnly);

Q_SIGNALS:
    // The header's clinic may have changed (a clinic or patient box).
    void clinicChanged();

private:
    CodeBox *newBox(const QString &objectName, const QString &codeField, QWidget *parent);
    void unknown(const QString &text);
    void reload();
    bool setValues(const QList<QPair<QString, QVariant>> &values);

    CompanySession &m_session;
    EditorDialog &m_editor;
    const DocumentKind &m_kind;
    std::function<void()> m_reload;
    QString m_priceList;
    QList<CodeBox *> m_boxes;
};

} // namespace molvar

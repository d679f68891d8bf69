/*
 * Makes the code boxes of a document header editor and keeps them in one list. Each box gets a
 * picker that writes the chosen code and name into the header record, and a leave check that looks
 * the code up and writes the stored name; both end with reload(), which redraws the editor. Clinic
 * and patient choices also read the clinic's price list again and emit clinicChanged. checkFocused
 * and setReadOnly act on every box made here.
 */
#include "headercodeboxes.h"

#include "codebox.h"
#include "companysession.h"
#include "databaseerror.h"
#include "documentkind.h"
#include "editordialog.h"
#include "fieldbinder.h"
#include "promptservice.h"
#include "record.h"
#include "tablecomponent.h"

#include <QLineEdit>
#include <QPushButton>

namespace molvar {

namespace {

const QString kClinic = QStringLiteral("Cliente");
const QString kClinicName = QStringLiteral("Nombre");
const QString kPatient = QStringLiteral("Paciente");

} // namespace

// Parented to the editor, so it is deleted with it.
HeaderCodeBoxes::HeaderCodeBoxes(CompanySession &session, EditorDialog &editor, const DocumentKind &kind)
    : QObject(&editor)
    , m_session(session)
    , m_editor(editor)
    , m_kind(kind)
{
}

QString HeaderCodeBoxes::listKind(HeaderLookups::Master master)
{
    // Maps each master to the kind of its list window; a value that no case covers gets an empty
    // kind.
    switch (master) {
    case HeaderLookups::Master::Prescriber:
        return QStringLiteral("Tbrwprescrip");
    case HeaderLookups::Master::WorkType:
        return QStringLiteral("Tbrwtrab");
    case HeaderLookups::Master::Colour:
        return QStringLiteral("Tbrwcolores");
    case HeaderLookups::Master::Technician:
        return QStringLiteral("Tbrwtecnico");
    case HeaderLookups::Master::TestType:
        return QStringLiteral("Tbrwtp");
    case HeaderLookups::Master::Protocol:
        return QStringLiteral("Tbrwproto");
    }
    return QString();
}

SelectionValues::Kind HeaderCodeBoxes::selectionKind(HeaderLookups::Master master)
{
    switch (master) {
    case HeaderLookups::Master::Prescriber:
        return SelectionValues::Kind::Prescriber;
    case HeaderLookups::Master::WorkType:
        return SelectionValues::Kind::KindOfWork;
    case HeaderLookups::Master::Colour:
        return SelectionValues::Kind::Colour;
    case HeaderLookups::Master::Technician:
        return SelectionValues::Kind::Technician;
    case HeaderLookups::Master::TestType:
        return SelectionValues::Kind::KindOfTest;
    case HeaderLookups::Master::Protocol:
        return SelectionValues::Kind::Protocol;
    }
    // Fallback for a value that no case covers.
    return SelectionValues::Kind::Prescriber;
}

QString HeaderCodeBoxes::hint(HeaderLookups::Master master)
{
    switch (master) {
    case HeaderLookups::Master::Prescriber:
        return QStringLiteral("Selección dentista/prescriptor");
    case HeaderLookups::Master::WorkType:
        return QStringLiteral("Selección tipo trabajo");
    case HeaderLookups::Master::Colour:
        return QStringLiteral("Selección color");
    case HeaderLookups::Master::Technician:
        return QStringLiteral("Selección tecnico");
    case HeaderLookups::Master::TestType:
        return QStringLiteral("Selección tipo de prueba");
    case HeaderLookups::Master::Protocol:
        // The protocol's button carries the technician's hint.
        return QStringLiteral("Selección tecnico");
    }
    return QString();
}

void HeaderCodeBoxes::reload()
{
    // A reload function set from outside takes the place of the binder's plain reload.
    if (m_reload)
        m_reload();
    else
        m_editor.binder().load();
}

void HeaderCodeBoxes::unknown(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

bool HeaderCodeBoxes::setValues(const QList<QPair<QString, QVariant>> &values)
{
    try {
        // Values are written in list order; on a failure the fields already written keep their new
        // values and the rest are skipped.
        for (const auto &v : values)
            m_editor.table().setValue(v.first, v.second);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    return true;
}

void HeaderCodeBoxes::refreshPriceList()
{
    try {
        // The price list is looked up for the clinic code now in the header. On failure it becomes
        // empty, and clinicChanged is emitted either way, so listeners always see the current
        // list.
        m_priceList = HeaderLookups::priceList(m_editor.table().database(), m_editor.table().asFloat(kClinic));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        m_priceList.clear();
    }
    Q_EMIT clinicChanged();
}

CodeBox *HeaderCodeBoxes::newBox(const QString &objectName, const QString &codeField, QWidget *parent)
{
    // Every box gets the editor's cancel button, so leaving a box for "Cancelar" skips its
    // look-up. Each box is also remembered for checkFocused and setReadOnly.
    auto *box = new CodeBox(objectName, m_editor.cancelButton(), parent);
    m_editor.binder().bindLineEdit(box->edit(), codeField);
    m_boxes.append(box);
    return box;
}

CodeBox *HeaderCodeBoxes::clinicBox(const QString &objectName, QWidget *parent)
{
    CodeBox *box = newBox(objectName, kClinic, parent);
    box->setPicker(
        m_session, QStringLiteral("Tbrwdentista"), SelectionValues::Kind::Clinic,
        [this](const SelectionValues &values) {
            constexpr auto kind = SelectionValues::Kind::Clinic;
            // A picked clinic writes its number and name together; the price list is then read
            // again for the new code.
            setValues({{kClinic, values.number(kind)}, {kClinicName, values.name(kind)}});
            refreshPriceList();
            reload();
        },
        QStringLiteral("Selección clinica"));
    box->setCheck([this] {
        std::optional<HeaderLookups::Clinic> clinic;
        try {
            // The leave check looks the code up again; an unknown clinic keeps the focus and
            // leaves the stored name as it was.
            clinic = HeaderLookups::clinic(m_editor.table().database(), m_editor.table().asFloat(kClinic));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        if (!clinic) {
            unknown(HeaderLookups::unknownClinicMessage());
            return false;
        }
        setValues({{kClinicName, clinic->name}});
        // The look-up already brings the clinic's price list, so no second query through
        // refreshPriceList is needed here.
        m_priceList = clinic->priceList;
        Q_EMIT clinicChanged();
        reload();
        return true;
    });
    return box;
}

CodeBox *HeaderCodeBoxes::patientBox(const QString &objectName, QWidget *parent)
{
    CodeBox *box = newBox(objectName, kPatient, parent);
    // Shared by the picker and the leave check: it looks the patient up by the code's text and
    // applies the patient's values to the header for this document kind. It then refreshes the
    // price list and reloads. It returns false for an unknown code or a database error.
    const auto apply = [this](const QString &code) {
        std::optional<HeaderLookups::Patient> patient;
        try {
            patient = HeaderLookups::patient(m_editor.table().database(), code);
            if (patient)
                HeaderLookups::applyPatient(m_editor.table(), m_kind, *patient);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        // Unknown patient: nothing was applied, and the caller decides whether to tell the user.
        if (!patient)
            return false;
        refreshPriceList();
        reload();
        return true;
    };
    box->setPicker(
        m_session, QStringLiteral("Tbrwcli"), SelectionValues::Kind::ClientPatient,
        [apply](const SelectionValues &values) {
            // The chosen number is turned into the plain text of a float code, the same form the
            // leave check reads from the field.
            apply(Record::plainText(FieldType::Float, values.number(SelectionValues::Kind::ClientPatient)));
        },
        QStringLiteral("Selección paciente"));
    box->setCheck([this, apply] {
        if (apply(m_editor.table().asString(kPatient).trimmed()))
            return true;
        unknown(HeaderLookups::unknownPatientMessage());
        return false;
    });
    return box;
}

CodeBox *HeaderCodeBoxes::prescriberBox(const QString &objectName, QWidget *parent, ZeroCode zero,
                                        const QString &hint)
{
    constexpr auto master = HeaderLookups::Master::Prescriber;
    // The prescriber's code and name fields come from the document kind.
    CodeBox *box = newBox(objectName, m_kind.prescriber, parent);
    box->setPicker(
        m_session, listKind(master), selectionKind(master),
        [this](const SelectionValues &values) {
            constexpr auto kind = SelectionValues::Kind::Prescriber;
            setValues({{m_kind.prescriber, values.number(kind)}, {m_kind.prescriberName, values.name(kind)}});
            reload();
        },
        hint);
    box->setCheck([this, zero] {
        const double code = m_editor.table().asFloat(m_kind.prescriber);
        // Zero passes without a look-up only when the caller accepted it; otherwise 0 is looked up
        // like any other code and fails when no prescriber has it.
        if (code == 0.0 && zero == ZeroCode::Accepted)
            return true;
        std::optional<QString> name;
        try {
            name = HeaderLookups::name(m_editor.table().database(), HeaderLookups::Master::Prescriber, code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        if (!name) {
            unknown(HeaderLookups::unknownMessage(HeaderLookups::Master::Prescriber));
            return false;
        }
        setValues({{m_kind.prescriberName, *name}});
        reload();
        return true;
    });
    return box;
}

CodeBox *HeaderCodeBoxes::masterBox(HeaderLookups::Master master, const QString &codeField,
                                    const QString &nameField, const QString &objectName, QWidget *parent)
{
    CodeBox *box = newBox(objectName, codeField, parent);
    const SelectionValues::Kind kind = selectionKind(master);
    box->setPicker(
        m_session, listKind(master), kind,
        [this, kind, codeField, nameField](const SelectionValues &values) {
            // The code is always written; the name only when the caller gave a name field.
            QList<QPair<QString, QVariant>> set{{codeField, values.number(kind)}};
            if (!nameField.isEmpty())
                set.append({nameField, values.name(kind)});
            setValues(set);
            reload();
        },
        hint(master));
    box->setCheck([this, master, codeField, nameField] {
        const double code = m_editor.table().asFloat(codeField);
        // For these masters a zero code always passes, so the field may be left empty.
        if (code == 0.0)
            return true;
        std::optional<QString> name;
        try {
            name = HeaderLookups::name(m_editor.table().database(), master, code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        if (!name) {
            unknown(HeaderLookups::unknownMessage(master));
            return false;
        }
        if (!nameField.isEmpty())
            setValues({{nameField, *name}});
        reload();
        return true;
    });
    return box;
}

bool HeaderCodeBoxes::checkFocused()
{
    // A box still bringing the focus back after a failed look-up blocks the whole check before any
    // look-up runs, so no second message follows its own.
    for (CodeBox *box : m_boxes) {
        if (box->isRefocusPending())
            return false;
    }
    for (CodeBox *box : m_boxes) {
        // Only the box holding the focus runs its look-up here; the other boxes ran theirs when
        // they were left.
        if (box->edit()->hasFocus() && !box->check())
            return false;
    }
    return true;
}

void HeaderCodeBoxes::setReadOnly(bool readOnly)
{
    // Read-only boxes also skip their look-ups and keep their buttons disabled.
    for (CodeBox *box : m_boxes)
        box->setReadOnly(readOnly);
}

} // namespace molvar

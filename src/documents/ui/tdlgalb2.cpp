/*
 * Edits one feature-and-batch record of a delivery-note line. The constructor binds a material
 * code box and upper-case text boxes to the record's fields through the binder. Picking or
 * checking a code runs copyMaterial, which writes the code and the material's data into the record
 * and reloads every bound control. Two flags are shared: m_isNew, fixed at construction, decides
 * whether the code can be typed and where focus goes, and m_changed, set by any bound edit or
 * copy, decides whether cancelling asks. done either saves through BatchRecords::save or cancels
 * through EditorCloseStep.
 */
#include "tdlgalb2.h"

#include "batchrecords.h"
#include "codebox.h"
#include "databaseerror.h"
#include "editorclosestep.h"
#include "fieldbinder.h"
#include "promptservice.h"
#include "tablecomponent.h"
#include "uppercaseboxes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

Tdlgalb2::Tdlgalb2(CompanySession &session, TableComponent &records, QWidget *parent)
    : TWndDatos(records, parent)
    , m_isNew(records.state() == TableComponent::State::Insert)
{
    setObjectName(QStringLiteral("Tdlgalb2"));
    setWindowTitle(QStringLiteral("Albaranes - Caracteristicas - Lotes  - Materiales protesis"));

    auto *layout = new QVBoxLayout(body());
    auto *codeForm = new QFormLayout;
    m_code = new CodeBox(QStringLiteral("vcodigo"), cancelButton(), body());
    m_code->button()->setObjectName(QStringLiteral("bref"));
    // Only the `bref` button opens the picker; F2 does not.
    m_code->setF2Picks(false);
    binder().bindLineEdit(m_code->edit(), QStringLiteral("codigo"));
    // The picked material's number goes through copyMaterial, the same path the check uses; the
    // found flag is ignored here.
    m_code->setPicker(
        session, materialListKind(), SelectionValues::Kind::Material,
        [this](const SelectionValues &values) { copyMaterial(values.number(SelectionValues::Kind::Material)); },
        QStringLiteral("Selección material"));
    m_code->setCheck([this] { return checkMaterial(); });
    // An existing record keeps its material code: the box cannot be edited.
    m_code->setEnabled(m_isNew);
    codeForm->addRow(QStringLiteral("Código material"), m_code);
    layout->addLayout(codeForm);

    // Each text box is bound to its field and forced to upper case, then added to the given
    // group's form. The box is returned so the description and batch boxes can be kept.
    const auto text = [this](const QString &title, const QString &field, const QString &name, QWidget *parent,
                             QFormLayout *form) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setMinimumWidth(280);
        binder().bindLineEdit(edit, field);
        UpperCaseBoxes::apply(edit);
        form->addRow(title, edit);
        return edit;
    };
    // Each group gets its own form and is appended to the main layout in call order. Both are
    // returned as a pair so the callers can unpack them.
    const auto group = [this, layout](const QString &title) {
        auto *box = new QGroupBox(title, body());
        auto *form = new QFormLayout(box);
        layout->addWidget(box);
        return std::pair{box, form};
    };
    auto [naming, namingForm] = group(QStringLiteral(" Denominación material "));
    m_description = text(QStringLiteral("Descripción material"), QStringLiteral("Descripcion"),
                         QStringLiteral("Descripcion"), naming, namingForm);
    auto [supplier, supplierForm] = group(QStringLiteral(" Proveedor / Distribuidor "));
    text(QStringLiteral("Distribuidor"), QStringLiteral("Distribuidor"), QStringLiteral("Distribuidor"), supplier,
         supplierForm);
    auto [brand, brandForm] = group(QStringLiteral(" Marca / Modelo material"));
    text(QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marca"), brand, brandForm);
    text(QStringLiteral("Modelo"), QStringLiteral("Modelo"), QStringLiteral("Modelo"), brand, brandForm);
    auto [trace, traceForm] = group(QStringLiteral(" Trazabilidad "));
    m_batch = text(QStringLiteral("NºLote"), QStringLiteral("Lote"), QStringLiteral("Lote"), trace, traceForm);

    // Any edit through the bound controls counts as a change, so cancelling a touched new record
    // asks before dropping it.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { m_changed = true; });
}

Tdlgalb2::~Tdlgalb2() = default;

void Tdlgalb2::focusOnShow()
{
    focusAfterRefusedClose();
}

void Tdlgalb2::focusAfterRefusedClose()
{
    // An existing record has a disabled code box, so its focus goes to the description instead.
    if (m_isNew)
        m_code->edit()->setFocus(Qt::OtherFocusReason);
    else
        m_description->setFocus(Qt::OtherFocusReason);
}

bool Tdlgalb2::copyMaterial(double code)
{
    bool found = false;
    try {
        // The code is stored before the lookup, so an unknown material still leaves the typed code
        // in the record, with found false.
        table().setValue(QStringLiteral("codigo"), code);
        found = BatchRecords::copyMaterial(table().database(), code, table());
    } catch (const DatabaseError &e) {
        // On a database error nothing is marked changed and the controls are not reloaded.
        PromptService::instance().showError(e);
        return false;
    }
    // Set even when the material was not found, because the code itself was written.
    m_changed = true;
    // Redraws every bound control from the record, so the copied description, distributor, brand,
    // model and batch appear.
    binder().load();
    return found;
}

bool Tdlgalb2::checkMaterial()
{
    // Uses the code as the record now holds it.
    if (copyMaterial(table().asFloat(QStringLiteral("codigo"))))
        return true;
    PromptService::instance().showMessage(QStringLiteral("Error"), BatchRecords::unknownMaterialMessage(),
                                          PromptService::Icon::Error);
    return false;
}

void Tdlgalb2::done(int result)
{
    TableComponent &records = table();
    if (result != QDialog::Accepted) {
        // A new record nobody touched goes without a question.
        if (records.state() == TableComponent::State::Insert && !m_changed) {
            // The untouched insert is dropped without running the close step.
            records.cancel();
            QDialog::done(result);
            return;
        }
        // The dialog closes only when the close step agrees; otherwise it stays open on the
        // record.
        if (EditorCloseStep::run(EditorCloseStep::Editor::Master, records, false))
            QDialog::done(result);
        return;
    }
    // A new record is not saved while the code box still waits to refocus, or while the focus sits
    // in it and the code fails the check. Running check here also copies the typed material before
    // saving.
    if (m_isNew && (m_code->isRefocusPending() || (m_code->edit()->hasFocus() && !m_code->check())))
        return;
    try {
        BatchRecords::save(records);
    } catch (const DatabaseError &e) {
        // On a failed save the dialog stays open and the focus returns to the code of a new
        // record, or to the description of an existing one.
        PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return;
    }
    QDialog::done(result);
}

} // namespace molvar

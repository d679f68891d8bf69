/*
 * Lays out the material editor on a TWndDatos body and binds each text box, plus the bar code type
 * radios, to a record field through the binder. The bar code picture is drawn from the record's
 * Cbarras and Ean on every show and whenever the binder reports a change to either field. An event
 * filter on the code box refuses a zero code when focus leaves it. The supplier and family pickers
 * write to table() and then update their boxes. Where focus goes on show, and after a refused
 * close, depends on whether the record is being inserted.
 */
#include "tdlglotes.h"

#include "barcodepicture.h"
#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "materiallookup.h"
#include "picker.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "uppercaseboxes.h"
#include "windowregistry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// These list windows are opened by the two pickers. Each picker button is enabled only if its
// window is registered when the editor is built.
const QString kSupplierList = QStringLiteral("Tbrwproveedor");
const QString kBatchTypeList = QStringLiteral("Tbrwtipolotes");

// Makes a named line edit owned by the given parent.
QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Makes a "..." tool button with the given object name and tooltip, owned by the parent.
QToolButton *pickerButton(const QString &name, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

} // namespace

Tdlglotes::Tdlglotes(CompanySession &session, TableComponent &table, QWidget *parent)
    : TWndDatos(table, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlglotes"));
    setWindowTitle(QStringLiteral("Materiales"));
    auto *layout = new QVBoxLayout(body());

    auto *codeRow = new QFormLayout;
    m_code = lineEdit(QStringLiteral("vcodigo"), body());
    // The code box accepts at most 5 characters.
    m_code->setMaxLength(5);
    m_code->setMaximumWidth(90);
    codeRow->addRow(QStringLiteral("Código material"), m_code);
    layout->addLayout(codeRow);

    auto *supplierGroup = new QGroupBox(QStringLiteral(" Proveedor / Distribuidor "), body());
    auto *supplierForm = new QFormLayout(supplierGroup);
    auto *supplierRow = new QHBoxLayout;
    m_distributor = lineEdit(QStringLiteral("Distribuidor"), supplierGroup);
    m_supplierButton = pickerButton(QStringLiteral("bproveedor"), QStringLiteral("Seleccionar proveedor/distribuidor"),
                                    supplierGroup);
    supplierRow->addWidget(m_distributor, 1);
    supplierRow->addWidget(m_supplierButton);
    supplierForm->addRow(QStringLiteral("Distribuidor"), supplierRow);
    layout->addWidget(supplierGroup);

    auto *nameGroup = new QGroupBox(QStringLiteral(" Denominación material "), body());
    auto *nameForm = new QFormLayout(nameGroup);
    m_description = lineEdit(QStringLiteral("vnombre"), nameGroup);
    m_description->setMinimumWidth(360);
    nameForm->addRow(QStringLiteral("Descripción material"), m_description);
    layout->addWidget(nameGroup);

    auto *brandGroup = new QGroupBox(QStringLiteral(" Marca / Modelo material"), body());
    auto *brandForm = new QFormLayout(brandGroup);
    m_brand = lineEdit(QStringLiteral("Marca"), brandGroup);
    m_model = lineEdit(QStringLiteral("Modelo"), brandGroup);
    brandForm->addRow(QStringLiteral("Marca"), m_brand);
    brandForm->addRow(QStringLiteral("Modelo"), m_model);
    layout->addWidget(brandGroup);

    auto *traceGroup = new QGroupBox(QStringLiteral(" Trazabilidad "), body());
    auto *traceForm = new QFormLayout(traceGroup);
    m_batch = lineEdit(QStringLiteral("Lote"), traceGroup);
    traceForm->addRow(QStringLiteral("NºLote"), m_batch);
    layout->addWidget(traceGroup);

    auto *idGroup = new QGroupBox(QStringLiteral(" Identificación "), body());
    auto *idLayout = new QHBoxLayout(idGroup);
    auto *eanColumn = new QVBoxLayout;
    auto *eanForm = new QFormLayout;
    m_ean = lineEdit(QStringLiteral("Ean"), idGroup);
    eanForm->addRow(QStringLiteral("Código de barra"), m_ean);
    eanColumn->addLayout(eanForm);
    m_picture = new BarcodePicture(idGroup);
    eanColumn->addWidget(m_picture);
    idLayout->addLayout(eanColumn, 1);
    auto *typeBox = new QGroupBox(QStringLiteral(" Tipo "), idGroup);
    typeBox->setObjectName(QStringLiteral("Cbarras"));
    auto *typeLayout = new QVBoxLayout(typeBox);
    m_ean8 = new QRadioButton(BarcodeKind::label(BarcodeKind::Type::Ean8), typeBox);
    m_ean13 = new QRadioButton(BarcodeKind::label(BarcodeKind::Type::Ean13), typeBox);
    m_codabar = new QRadioButton(BarcodeKind::label(BarcodeKind::Type::Codabar), typeBox);
    typeLayout->addWidget(m_ean8);
    typeLayout->addWidget(m_ean13);
    typeLayout->addWidget(m_codabar);
    idLayout->addWidget(typeBox);
    layout->addWidget(idGroup);

    auto *familyGroup = new QGroupBox(QStringLiteral(" Tipo "), body());
    auto *familyForm = new QFormLayout(familyGroup);
    auto *familyRow = new QHBoxLayout;
    m_family = lineEdit(QStringLiteral("ntipo"), familyGroup);
    // The family can be changed only through its picker, never by typing.
    m_family->setReadOnly(true);
    m_familyButton = pickerButton(QStringLiteral("btipo"), QStringLiteral("Seleccionar tipo"), familyGroup);
    familyRow->addWidget(m_family, 1);
    familyRow->addWidget(m_familyButton);
    familyForm->addRow(QStringLiteral("Familia"), familyRow);
    layout->addWidget(familyGroup);

    // The code and family boxes are left out, so every other text box forces upper case.
    UpperCaseBoxes::apply({m_distributor, m_description, m_brand, m_model, m_batch, m_ean});

    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_distributor, QStringLiteral("Distribuidor"));
    binder().bindLineEdit(m_description, QStringLiteral("Descripcion"));
    binder().bindLineEdit(m_brand, QStringLiteral("Marca"));
    binder().bindLineEdit(m_model, QStringLiteral("Modelo"));
    binder().bindLineEdit(m_batch, QStringLiteral("Lote"));
    binder().bindLineEdit(m_ean, QStringLiteral("Ean"));
    binder().bindLineEdit(m_family, QStringLiteral("ntipo"));
    // Each radio writes BarcodeKind::stored for its type into Cbarras, and the checked radio
    // follows that value when the record is loaded.
    binder().bindRadioButtons(QStringLiteral("Cbarras"),
                              {{m_ean8, BarcodeKind::stored(BarcodeKind::Type::Ean8)},
                               {m_ean13, BarcodeKind::stored(BarcodeKind::Type::Ean13)},
                               {m_codabar, BarcodeKind::stored(BarcodeKind::Type::Codabar)}});

    // The picture follows the text and the type as they change.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this](const QString &field) {
        // The field names are compared without regard to case, so any spelling of Ean or Cbarras
        // that the binder reports causes a redraw.
        if (field.compare(QStringLiteral("Ean"), Qt::CaseInsensitive) == 0
            || field.compare(QStringLiteral("Cbarras"), Qt::CaseInsensitive) == 0)
            redrawBarcode();
    });
    connect(m_supplierButton, &QToolButton::clicked, this, &Tdlglotes::pickSupplier);
    connect(m_familyButton, &QToolButton::clicked, this, &Tdlglotes::pickFamily);
    // Availability is checked only once, here; a list window registered later does not enable its
    // button.
    m_supplierButton->setEnabled(WindowRegistry::has(kSupplierList));
    m_familyButton->setEnabled(WindowRegistry::has(kBatchTypeList));
    // Lets eventFilter see the code box losing focus.
    m_code->installEventFilter(this);
}

QRadioButton *Tdlglotes::typeButton(BarcodeKind::Type type) const
{
    // The switch covers all three types; nullptr comes back only for a value outside the enum.
    switch (type) {
    case BarcodeKind::Type::Ean8:
        return m_ean8;
    case BarcodeKind::Type::Ean13:
        return m_ean13;
    case BarcodeKind::Type::Codabar:
        return m_codabar;
    }
    return nullptr;
}

void Tdlglotes::redrawBarcode()
{
    // Reads the record rather than the boxes, so the picture matches the stored values; fromStored
    // turns the Cbarras text back into a type.
    m_picture->draw(BarcodeKind::fromStored(table().asString(QStringLiteral("Cbarras"))),
                    table().asString(QStringLiteral("Ean")));
}

void Tdlglotes::showEvent(QShowEvent *event)
{
    TWndDatos::showEvent(event);
    // Also drawn on every show, not only when a field changes, and always after the base class has
    // handled the show.
    redrawBarcode();
}

void Tdlglotes::focusOnShow()
{
    const bool isNew = table().state() == TableComponent::State::Insert;
    // An existing material keeps its code; only a new one can type it.
    m_code->setEnabled(isNew);
    (isNew ? m_code : m_description)->setFocus(Qt::OtherFocusReason);
}

void Tdlglotes::focusAfterRefusedClose()
{
    const bool isNew = table().state() == TableComponent::State::Insert;
    (isNew ? m_code : m_description)->setFocus(Qt::OtherFocusReason);
}

bool Tdlglotes::eventFilter(QObject *watched, QEvent *event)
{
    // The check applies only while the code is editable, that is, while inserting.
    if (watched == m_code && event->type() == QEvent::FocusOut && m_code->isEnabled()) {
        // Going to "Cancelar" is leaving the form, not the box; a focus
        // lost to another window (a message box) is not leaving it either.
        QWidget *next = QApplication::focusWidget();
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The isVisible() test also leaves out focus lost while the editor is hiding or closing.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                             && next != cancelButton() && isVisible();
        // The test uses the record's Codigo read as a float, so any value equal to 0 is refused.
        if (leaving && table().asFloat(QStringLiteral("Codigo")) == 0) {
            PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Codigo no válido"),
                                                  PromptService::Icon::Error);
            // Focus returns to the code, and the event still goes on to the base filter below.
            m_code->setFocus(Qt::OtherFocusReason);
        }
    }
    // The filter never consumes an event; it only reacts to the code box losing focus.
    return TWndDatos::eventFilter(watched, event);
}

void Tdlglotes::pickSupplier()
{
    try {
        // Picker::pick returns true only when a supplier was chosen. The supplier's text selection
        // is then turned into a name by MaterialLookup.
        if (Picker::pick(m_session, kSupplierList, SelectionValues::Kind::Supplier, this)) {
            const QString name =
                MaterialLookup::supplierName(*m_session.company(), SelectionValues::instance().text(SelectionValues::Kind::Supplier));
            table().setValue(QStringLiteral("Distribuidor"), name);
            // The box is refilled from the record after setValue, so it shows the value as the
            // record holds it.
            m_distributor->setText(table().asString(QStringLiteral("Distribuidor")));
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Focus lands on the distributor whether the pick succeeded, was cancelled or failed.
    m_distributor->setFocus(Qt::OtherFocusReason);
}

void Tdlglotes::pickFamily()
{
    try {
        if (Picker::pick(m_session, kBatchTypeList, SelectionValues::Kind::BatchType, this)) {
            const SelectionValues &chosen = SelectionValues::instance();
            // The chosen batch type's number goes into tipo.
            table().setValue(QStringLiteral("tipo"), chosen.number(SelectionValues::Kind::BatchType));
            // The name is a look-up of the code, worked out when the record
            // is read again: shown here without writing it.
            const QSignalBlocker quiet(m_family);
            m_family->setText(chosen.name(SelectionValues::Kind::BatchType));
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Focus lands on the family box in every outcome.
    m_family->setFocus(Qt::OtherFocusReason);
}

} // namespace molvar

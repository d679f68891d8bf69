/*
 * Builds the contact editor on CatalogEditor: a code and name header and a tab of line edits bound
 * to table fields through binder(), with name, address, phones and fax in upper case. The type
 * field Tipoc has a look-up: F2, caught by eventFilter, or the tool button runs pickType, which
 * opens the Tbrwtcon list through Picker and writes the chosen code into the table.
 * LeaveFieldCheck runs checkType when focus leaves the type box, and done runs it again on
 * acceptance, so an unknown type code blocks Aceptar. The type name beside the code is for display
 * only.
 */
#include "tdlgcontactos.h"

#include "catalogrecords.h"
#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "picker.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "uppercaseboxes.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Registered kind of the contact type list, used both to enable the button and to open the picker.
const QString kTypeList = QStringLiteral("Tbrwtcon");

// The object name equals the field name, which field() relies on to find the box.
QLineEdit *box(const QString &field, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(field);
    return edit;
}

} // namespace

Tdlgcontactos::Tdlgcontactos(CompanySession &session, TableComponent &table, QWidget *parent)
    : CatalogEditor(table, QStringLiteral("Codigo no válido"), parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlgcontactos"));
    setWindowTitle(QStringLiteral("Contactos"));
    auto *layout = new QVBoxLayout(body());

    auto *top = new QFormLayout;
    // The code box is not bound through binder() here; it goes to CatalogEditor through
    // setCodeAndName.
    QLineEdit *code = box(QStringLiteral("Codigo"), body());
    code->setMaximumWidth(90);
    top->addRow(QStringLiteral("Código"), code);
    QLineEdit *name = box(QStringLiteral("Nombre"), body());
    name->setMinimumWidth(320);
    top->addRow(QStringLiteral("Nombre"), name);
    layout->addLayout(top);

    auto *pages = new QTabWidget(body());
    auto *general = new QWidget(pages);
    pages->addTab(general, QStringLiteral("Datos generales"));
    layout->addWidget(pages, 1);
    auto *columns = new QHBoxLayout(general);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Makes a box named after its field, adds it to the form and binds it, returning it so the
    // caller can size it or collect it for upper case.
    const auto add = [this](QFormLayout *form, const QString &field, const QString &label, QWidget *parent) {
        QLineEdit *edit = box(field, parent);
        form->addRow(label, edit);
        binder().bindLineEdit(edit, field);
        return edit;
    };
    add(left, QStringLiteral("Razonsocial"), QStringLiteral("Razon social"), general);
    QLineEdit *address = add(left, QStringLiteral("Domicilio"), QStringLiteral("Dirección"), general);
    add(left, QStringLiteral("Poblacion"), QStringLiteral("Población"), general);
    add(left, QStringLiteral("Cpostal"), QStringLiteral("D. Postal"), general)->setMaximumWidth(90);
    add(left, QStringLiteral("Provincia"), QStringLiteral("Provincia"), general);
    add(left, QStringLiteral("Pais"), QStringLiteral("Pais"), general);
    add(left, QStringLiteral("Cif"), QStringLiteral("Nif"), general);
    add(left, QStringLiteral("Pcontacto"), QStringLiteral("Persona contacto"), general);

    auto *phones = new QGroupBox(QStringLiteral(" Teléfonos "), general);
    auto *phoneForm = new QFormLayout(phones);
    // The boxes made upper case: name and address now, then the four phones and fax as they are
    // added.
    QList<QLineEdit *> upper{name, address};
    const QStringList phoneFields{QStringLiteral("Telefono"), QStringLiteral("Telefono1"), QStringLiteral("Telefono2"),
                                  QStringLiteral("Telefono3")};
    for (int i = 0; i < phoneFields.size(); ++i)
        upper << add(phoneForm, phoneFields.at(i), QStringLiteral("Tel #%1").arg(i + 1), phones);
    upper << add(phoneForm, QStringLiteral("Fax"), QStringLiteral("Fax"), phones);
    right->addRow(phones);
    add(right, QStringLiteral("Email"), QStringLiteral("E mail"), general);
    add(right, QStringLiteral("Url"), QStringLiteral("Página web"), general);

    auto *typeRow = new QHBoxLayout;
    m_type = box(QStringLiteral("Tipoc"), general);
    m_type->setMaximumWidth(90);
    m_typeButton = new QToolButton(general);
    m_typeButton->setObjectName(QStringLiteral("btipoc"));
    m_typeButton->setText(QStringLiteral("..."));
    m_typeButton->setToolTip(QStringLiteral("Buscar tipo contacto"));
    // Read-only and out of the tab chain; showTypeName fills it.
    m_typeName = box(QStringLiteral("ntipoc"), general);
    m_typeName->setReadOnly(true);
    m_typeName->setFocusPolicy(Qt::NoFocus);
    typeRow->addWidget(m_type);
    typeRow->addWidget(m_typeButton);
    typeRow->addWidget(m_typeName, 1);
    right->addRow(QStringLiteral("Tipo contacto"), typeRow);

    m_notes = new QPlainTextEdit(general);
    m_notes->setObjectName(QStringLiteral("Notas"));
    m_notes->setMaximumHeight(90);
    right->addRow(QStringLiteral("Observaciones"), m_notes);

    UpperCaseBoxes::apply(upper);
    // These boxes are built with box() rather than add, so they are bound here.
    binder().bindLineEdit(name, QStringLiteral("Nombre"));
    binder().bindLineEdit(m_type, QStringLiteral("Tipoc"));
    binder().bindLineEdit(m_typeName, QStringLiteral("ntipoc"));
    binder().bindPlainTextEdit(m_notes, QStringLiteral("Notas"));
    setCodeAndName(code, name);

    // Without the Tbrwtcon kind registered the button is disabled, and pickType returns at once
    // for F2 as well.
    m_typeButton->setEnabled(WindowRegistry::has(kTypeList));
    connect(m_typeButton, &QToolButton::clicked, this, &Tdlgcontactos::pickType);
    m_type->installEventFilter(this);
    // checkType runs when focus leaves the type box; its false result is what keeps the focus
    // there.
    m_typeCheck = new LeaveFieldCheck(m_type, cancelButton(), [this] { return checkType(); });
}

QLineEdit *Tdlgcontactos::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

bool Tdlgcontactos::checkType()
{
    // The code is read from the table record, not from the box text.
    const double code = table().asFloat(QStringLiteral("Tipoc"));
    // 0 means no type: the name is cleared and the code is accepted.
    if (code == 0) {
        showTypeName(QString());
        return true;
    }
    std::optional<QString> name;
    try {
        name = CatalogRecords::contactTypeName(*m_session.company(), code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!name) {
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Tipo de contacto no válido"),
                                              PromptService::Icon::Error);
        return false;
    }
    showTypeName(*name);
    return true;
}

void Tdlgcontactos::showTypeName(const QString &name)
{
    // The name is a look-up of the code, worked out when the record is
    // read again: shown here without writing it.
    const QSignalBlocker quiet(m_typeName);
    m_typeName->setText(name);
}

void Tdlgcontactos::pickType()
{
    // Checked again because F2 reaches here without going through the button's enabled state.
    if (!WindowRegistry::has(kTypeList))
        return;
    try {
        if (Picker::pick(m_session, kTypeList, SelectionValues::Kind::ContactType, this)) {
            // The picked number goes to the table first; the box then shows the table's string
            // form of it with its signals blocked, so the change is not reported back as an edit.
            table().setValue(QStringLiteral("Tipoc"), SelectionValues::instance().number(SelectionValues::Kind::ContactType));
            const QSignalBlocker quiet(m_type);
            m_type->setText(table().asString(QStringLiteral("Tipoc")));
            // A code that no contact type has leaves the name empty here instead of raising an
            // error.
            showTypeName(CatalogRecords::contactTypeName(*m_session.company(), table().asFloat(QStringLiteral("Tipoc")))
                             .value_or(QString()));
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Focus returns to the type box whether a type was picked, the picker was cancelled or an
    // error was shown.
    m_type->setFocus(Qt::OtherFocusReason);
}

void Tdlgcontactos::done(int result)
{
    // Acceptance waits while the leave check is still returning focus, and otherwise needs
    // checkType to pass; any other result goes straight to CatalogEditor.
    if (result == QDialog::Accepted && (m_typeCheck->isRefocusPending() || !m_typeCheck->run()))
        return;
    CatalogEditor::done(result);
}

bool Tdlgcontactos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_type && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        pickType();
        return true;
    }
    return CatalogEditor::eventFilter(watched, event);
}

} // namespace molvar

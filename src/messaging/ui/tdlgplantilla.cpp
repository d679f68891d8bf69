/*
 * An editor for document templates, built on `CatalogEditor` with code and description boxes, a
 * radio group of `TemplateKinds` and a file box. The radio buttons bind to `Tipo` with each kind's
 * code as value, and `m_kinds` keeps the same code-to-button pairs for `kindButton()`.
 * `pickFile()` opens the registered report list through `Picker` and reads the chosen file from
 * `SelectionValues`. It looks up the file's title with `CatalogRecords`, writes `Fichero` and
 * possibly `Nombre` into the table, then reloads the binder so the boxes show the new values.
 */
#include "tdlgplantilla.h"

#include "catalogrecords.h"
#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "picker.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdm2.h"
#include "templatekinds.h"
#include "uppercaseboxes.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// The window name checked in `WindowRegistry` and opened by `Picker` for choosing a report file.
const QString kReportList = QStringLiteral("Tbrwrepor");

} // namespace

Tdlgplantilla::Tdlgplantilla(CompanySession &session, TableComponent &table, QWidget *parent)
    : CatalogEditor(table, QStringLiteral("Código no válido"), parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlgplantilla"));
    setWindowTitle(QStringLiteral("Plantillas"));
    auto *layout = new QVBoxLayout(body());
    auto *form = new QFormLayout;
    auto *code = new QLineEdit(body());
    code->setObjectName(QStringLiteral("Codigo"));
    code->setMaximumWidth(90);
    form->addRow(QStringLiteral("Código"), code);
    auto *name = new QLineEdit(body());
    name->setObjectName(QStringLiteral("Nombre"));
    name->setMinimumWidth(380);
    form->addRow(QStringLiteral("Descripción"), name);
    layout->addLayout(form);

    auto *kinds = new QGroupBox(QStringLiteral(" Tipo "), body());
    kinds->setObjectName(QStringLiteral("Tipo"));
    auto *grid = new QGridLayout(kinds);
    QList<QPair<QAbstractButton *, QVariant>> buttons;
    const QList<TemplateKinds::Kind> &all = TemplateKinds::all();
    for (int i = 0; i < all.size(); ++i) {
        auto *button = new QRadioButton(all.at(i).editorText, kinds);
        // Buttons fill columns of four rows: index i goes to row `i % 4`, column `i / 4`, so the
        // fifth kind (i = 4) starts column 1 at row 0.
        grid->addWidget(button, i % 4, i / 4);
        // The code stored here is the same value bound to `Tipo`, so `kindButton()` finds the
        // button the binder checks for that code.
        m_kinds.append({all.at(i).code, button});
        buttons.append({button, all.at(i).code});
    }
    layout->addWidget(kinds);

    auto *fileForm = new QFormLayout;
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(body());
    m_file->setObjectName(QStringLiteral("Fichero"));
    m_file->setMinimumWidth(300);
    m_fileButton = new QPushButton(QStringLiteral("Buscar plantilal"), body());
    m_fileButton->setObjectName(QStringLiteral("bfichero"));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_fileButton);
    fileForm->addRow(QStringLiteral("Fichero"), fileRow);
    layout->addLayout(fileForm);

    // Upper-casing is set up before binding, so the description box is already upper-cased when
    // the binder first fills it.
    UpperCaseBoxes::apply(name);
    binder().bindLineEdit(name, QStringLiteral("Nombre"));
    binder().bindRadioButtons(QStringLiteral("Tipo"), buttons);
    binder().bindLineEdit(m_file, QStringLiteral("Fichero"));
    setCodeAndName(code, name);

    // The button's enabled state is only set here; `pickFile()` checks the registry again because
    // it can also be called directly.
    m_fileButton->setEnabled(WindowRegistry::has(kReportList));
    connect(m_fileButton, &QPushButton::clicked, this, &Tdlgplantilla::pickFile);
}

QRadioButton *Tdlgplantilla::kindButton(const QString &code) const
{
    // The search is a linear, exact, case-sensitive match on the kind code; an unknown code falls
    // through to nullptr.
    for (const auto &kind : m_kinds) {
        if (kind.first == code)
            return kind.second;
    }
    return nullptr;
}

void Tdlgplantilla::pickFile()
{
    if (!WindowRegistry::has(kReportList))
        return;
    try {
        // `pick` returning true means a file was chosen, and the chosen value is then read from
        // the template slot of `SelectionValues`.
        if (Picker::pick(m_session, kReportList, SelectionValues::Kind::Template, this)) {
            const QString file = SelectionValues::instance().text(SelectionValues::Kind::Template);
            const QString title = CatalogRecords::reportTitle(m_session.globals(), file);
            table().setValue(QStringLiteral("Fichero"), file);
            // A file the catalogue does not list leaves the description as
            // the user wrote it.
            if (!title.isEmpty())
                table().setValue(QStringLiteral("Nombre"), title.toUpper());
            // The values were written to the table rather than the widgets, so `load()` is what
            // makes `Fichero` and `Nombre` appear in the boxes.
            binder().load();
        }
    } catch (const DatabaseError &e) {
        // A database error is shown and the dialog stays open; focus moves to the file box whether
        // or not a file was picked.
        PromptService::instance().showError(e);
    }
    m_file->setFocus(Qt::OtherFocusReason);
}

} // namespace molvar

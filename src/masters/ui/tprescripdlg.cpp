/*
 * Builds the prescriber editor on a Twnddonnee. A header holds the code, the name and four
 * record-moving buttons. A General tab is bound field by field to the prescriber row, and a
 * Facturas tab lists that prescriber's invoices through PrescriberInvoices and a TableModel. The
 * invoice list is refilled for the current code on every program-initiated show and after each
 * move. Moving drops unsaved changes, steps the table and puts the new row back into edit state.
 * Printing loads the selected invoice and previews it with the template named by the Plantilla1
 * parameter.
 */
#include "tprescripdlg.h"

#include "documentprintdialog.h"
#include "printeddocument.h"
#include "templatecatalog.h"

#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "prescriberinvoices.h"
#include "promptservice.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdm1.h"
#include "tdm2.h"
#include "uppercaseboxes.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Also records the box in texts, the list later forced to upper case. The code and licence boxes
// are created directly, so they stay out of that list.
QLineEdit *lineEdit(const QString &name, QWidget *parent, QList<QLineEdit *> &texts)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    texts.append(edit);
    return edit;
}

// The province names of the global provinces table, in name order.
QStringList provinceNames(CompanySession &session)
{
    QStringList names;
    try {
        // A local table of its own, destroyed on return, so no other cursor over the provinces is
        // moved.
        TableComponent provinces(session.globals().database(), QStringLiteral("provincias"));
        provinces.setOrderFields({QStringLiteral("NOMBRE")});
        provinces.open();
        // A null bookmark starts from the first row. Each page holds up to 200 rows, and a short
        // page ends the loop: 450 provinces come as 200, 200 and 50, while exactly 400 take a
        // third, empty fetch.
        const TableComponent::Bookmark *after = nullptr;
        TableComponent::Bookmark mark;
        for (;;) {
            const QList<Record> page = provinces.fetchAfter(after, 200);
            for (const Record &r : page)
                names.append(r.asString(QStringLiteral("NOMBRE")));
            if (page.size() < 200)
                break;
            // mark lives outside the loop because after points to it on the next fetch.
            mark = provinces.bookmarkOf(page.last());
            after = &mark;
        }
    } catch (const DatabaseError &) {
        // no provinces to offer: the box stays empty
    }
    return names;
}

} // namespace

Tprescripdlg::Tprescripdlg(CompanySession &session, TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
    , m_session(session)
    , m_invoices(std::make_unique<PrescriberInvoices>(*session.company()))
{
    setObjectName(QStringLiteral("Tprescripdlg"));
    setWindowTitle(QStringLiteral("Dentistas - Prescriptores"));
    QList<QLineEdit *> texts;
    auto *layout = new QVBoxLayout(body());

    auto *header = new QHBoxLayout;
    auto *headerForm = new QFormLayout;
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    m_name = lineEdit(QStringLiteral("Nombre"), body(), texts);
    m_name->setMinimumWidth(300);
    headerForm->addRow(QStringLiteral("Código"), m_code);
    headerForm->addRow(QStringLiteral("Nombre"), m_name);
    header->addLayout(headerForm, 1);
    const QList<QPair<QString, Move>> moves = {{QStringLiteral("Principio"), Move::First},
                                               {QStringLiteral("Anterior"), Move::Prior},
                                               {QStringLiteral("Siguiente"), Move::Next},
                                               {QStringLiteral("Final"), Move::Last}};
    for (const auto &[text, move] : moves) {
        auto *button = new QToolButton(body());
        button->setObjectName(text);
        button->setText(text);
        button->setToolTip(text);
        // Structured bindings cannot be captured directly in C++17, so each button captures its
        // own copy of move.
        connect(button, &QToolButton::clicked, this, [this, move = move] { navigate(move); });
        header->addWidget(button);
        // Kept so that navigationButton can find a button by its text.
        m_navigation.append(button);
    }
    layout->addLayout(header);

    m_tabs = new QTabWidget(body());
    auto *general = new QWidget(m_tabs);
    auto *grid = new QGridLayout(general);
    auto *left = new QFormLayout;
    QLineEdit *nif = lineEdit(QStringLiteral("NIF"), general, texts);
    QLineEdit *company = lineEdit(QStringLiteral("Razonsoc"), general, texts);
    QLineEdit *address = lineEdit(QStringLiteral("Direccion"), general, texts);
    QLineEdit *postCode = lineEdit(QStringLiteral("Cp"), general, texts);
    QLineEdit *town = lineEdit(QStringLiteral("Poblacion"), general, texts);
    m_province = new QComboBox(general);
    m_province->setObjectName(QStringLiteral("Provincia"));
    // An empty first entry lets a prescriber with no province show a blank box.
    m_province->addItem(QString());
    // The list is read once, when the editor is built.
    m_province->addItems(provinceNames(session));
    left->addRow(QStringLiteral("Cif/Dni"), nif);
    left->addRow(QStringLiteral("Razon social"), company);
    left->addRow(QStringLiteral("Dirección"), address);
    left->addRow(QStringLiteral("D.Postal"), postCode);
    left->addRow(QStringLiteral("Población"), town);
    left->addRow(QStringLiteral("Provincia"), m_province);
    m_licence = new QLineEdit(general);
    m_licence->setObjectName(QStringLiteral("Colegiado"));
    left->addRow(QStringLiteral("Nº Colegiado"), m_licence);
    QLineEdit *email = lineEdit(QStringLiteral("Email"), general, texts);
    QLineEdit *web = lineEdit(QStringLiteral("Url"), general, texts);
    left->addRow(QStringLiteral("e mail"), email);
    left->addRow(QStringLiteral("web"), web);
    grid->addLayout(left, 0, 0, 3, 1);

    auto *phones = new QGroupBox(QStringLiteral(" Teléfonos / Fax "), general);
    auto *phonesLayout = new QVBoxLayout(phones);
    QList<QLineEdit *> phoneBoxes;
    for (const QString &field : {QStringLiteral("TEL1"), QStringLiteral("TEL2"), QStringLiteral("TEL3"),
                                 QStringLiteral("TEL4"), QStringLiteral("FAX")}) {
        QLineEdit *box = lineEdit(field, phones, texts);
        phonesLayout->addWidget(box);
        phoneBoxes.append(box);
    }
    grid->addWidget(phones, 0, 1);

    auto *vat = new QGroupBox(QStringLiteral(" Iva "), general);
    vat->setObjectName(QStringLiteral("Iva"));
    auto *vatLayout = new QVBoxLayout(vat);
    auto *vatGeneral = new QRadioButton(QStringLiteral("General"), vat);
    auto *vatSurcharge = new QRadioButton(QStringLiteral("Recargo"), vat);
    auto *vatExempt = new QRadioButton(QStringLiteral("Exento"), vat);
    vatLayout->addWidget(vatGeneral);
    vatLayout->addWidget(vatSurcharge);
    vatLayout->addWidget(vatExempt);
    auto *rate = new QGroupBox(QStringLiteral(" Tarifa "), general);
    rate->setObjectName(QStringLiteral("Tarifa"));
    auto *rateLayout = new QVBoxLayout(rate);
    auto *rate1 = new QRadioButton(QStringLiteral("1"), rate);
    auto *rate2 = new QRadioButton(QStringLiteral("2"), rate);
    auto *rate3 = new QRadioButton(QStringLiteral("3"), rate);
    rateLayout->addWidget(rate1);
    rateLayout->addWidget(rate2);
    rateLayout->addWidget(rate3);
    auto *radios = new QHBoxLayout;
    radios->addWidget(vat);
    radios->addWidget(rate);
    grid->addLayout(radios, 1, 1);

    auto *notes = new QTextEdit(general);
    notes->setObjectName(QStringLiteral("Observaciones"));
    auto *notesForm = new QFormLayout;
    notesForm->addRow(QStringLiteral("Observaciones"), notes);
    grid->addLayout(notesForm, 3, 0, 1, 2);
    m_tabs->addTab(general, QStringLiteral("General"));

    auto *invoicesPage = new QWidget(m_tabs);
    auto *invoicesLayout = new QVBoxLayout(invoicesPage);
    auto *invoiceTools = new QHBoxLayout;
    m_print = new QToolButton(invoicesPage);
    m_print->setObjectName(QStringLiteral("imprimir"));
    m_print->setText(QStringLiteral("Imprimir"));
    m_print->setToolTip(QStringLiteral("Imprimir factura"));
    invoiceTools->addWidget(m_print);
    invoiceTools->addStretch(1);
    invoicesLayout->addLayout(invoiceTools);
    m_invoicesModel = new TableModel(
        m_invoices->table(),
        {{QStringLiteral("SERIE"), QStringLiteral("Serie"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
         {QStringLiteral("Numfra"), QStringLiteral("NºFra"), Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
         {QStringLiteral("FECHA"), QStringLiteral("Fecha"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Date},
         {QStringLiteral("Paciente"), QStringLiteral("Paciente"), Qt::AlignLeft | Qt::AlignVCenter,
          GridColumn::Format::Text},
         {QStringLiteral("total"), QStringLiteral("Total Factura"), Qt::AlignRight | Qt::AlignVCenter,
          GridColumn::Format::Money}},
        this);
    m_invoicesGrid = new QTableView(invoicesPage);
    m_invoicesGrid->setObjectName(QStringLiteral("facturas"));
    m_invoicesGrid->setModel(m_invoicesModel);
    m_invoicesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_invoicesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_invoicesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_invoicesGrid->verticalHeader()->hide();
    invoicesLayout->addWidget(m_invoicesGrid, 1);
    m_tabs->addTab(invoicesPage, QStringLiteral("Facturas"));
    layout->addWidget(m_tabs, 1);
    resize(820, 560);

    UpperCaseBoxes::apply(texts);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("NOMBRE"));
    binder().bindLineEdit(nif, QStringLiteral("NIF"));
    binder().bindLineEdit(company, QStringLiteral("Razonsoc"));
    binder().bindLineEdit(address, QStringLiteral("Direccion"));
    binder().bindLineEdit(postCode, QStringLiteral("Cp"));
    binder().bindLineEdit(town, QStringLiteral("Poblacion"));
    binder().bindComboBox(m_province, QStringLiteral("Provincia"));
    binder().bindLineEdit(m_licence, QStringLiteral("Colegiado"));
    binder().bindLineEdit(email, QStringLiteral("Email"));
    binder().bindLineEdit(web, QStringLiteral("Url"));
    // Each phone box is bound to the field named like its object, for example TEL1 or FAX.
    for (QLineEdit *box : std::as_const(phoneBoxes))
        binder().bindLineEdit(box, box->objectName());
    // The letters G, R and E and the digits 1 to 3 are the values written to Iva and Tarifa.
    binder().bindRadioButtons(QStringLiteral("Iva"), {{vatGeneral, QStringLiteral("G")},
                                                      {vatSurcharge, QStringLiteral("R")},
                                                      {vatExempt, QStringLiteral("E")}});
    binder().bindRadioButtons(QStringLiteral("Tarifa"), {{rate1, QStringLiteral("1")},
                                                         {rate2, QStringLiteral("2")},
                                                         {rate3, QStringLiteral("3")}});
    binder().bindTextEdit(notes, QStringLiteral("Observaciones"));
    setCodeAndName(m_code, m_name);

    // Returning to the General tab (index 0) puts the focus in the licence box.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            m_licence->setFocus(Qt::OtherFocusReason);
    });
    connect(m_print, &QToolButton::clicked, this, &Tprescripdlg::printInvoice);
}

Tprescripdlg::~Tprescripdlg() = default;

// Matches the visible text, such as "Siguiente", and returns nullptr when no button has it.
QToolButton *Tprescripdlg::navigationButton(const QString &text) const
{
    for (QToolButton *b : m_navigation)
        if (b->text() == text)
            return b;
    return nullptr;
}

void Tprescripdlg::showEvent(QShowEvent *event)
{
    Twnddonnee::showEvent(event);
    // Only program-initiated shows refill the invoices; restoring a minimized window does not.
    if (!event->spontaneous())
        showInvoices();
}

void Tprescripdlg::showInvoices()
{
    try {
        // After an error the model is still reloaded, from whatever the invoice helper currently
        // holds.
        m_invoices->setPrescriber(table().asFloat(QStringLiteral("Codigo")));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    m_invoicesModel->reload();
}

void Tprescripdlg::navigate(Move move)
{
    try {
        // The record's unsaved changes are dropped, as the user moves away.
        if (table().state() != TableComponent::State::Browse)
            table().cancel();
        switch (move) {
        case Move::First:
            // Each case calls the matching table movement; any database error jumps to the catch
            // below.
            table().first();
            break;
        case Move::Prior:
            table().prior();
            break;
        case Move::Next:
            table().next();
            break;
        case Move::Last:
            table().last();
            break;
        }
        // Only a non-empty table gets a row to edit; an empty one stays in browse state.
        if (!table().isEmpty())
            table().edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // The boxes, the code state and the invoices are refreshed even after an error, so they match
    // wherever the table ended up.
    binder().load();
    // The code box is editable only while the row is being inserted.
    m_code->setEnabled(table().state() == TableComponent::State::Insert);
    showInvoices();
}

void Tprescripdlg::printInvoice()
{
    const QString file = PrescriberInvoices::templateFile(*m_session.company(), m_session.workspace().folder().root());
    // An empty path means no template was found, so the message is shown and nothing is printed.
    if (file.isEmpty()) {
        PromptService::instance().showMessage(QStringLiteral("Atención"), PrescriberInvoices::noTemplateMessage(),
                                              PromptService::Icon::Information);
        return;
    }
    const int row = m_invoicesGrid->currentIndex().row();
    // With no current row in the grid there is nothing to print.
    if (row < 0)
        return;
    PrintedDocument invoice;
    QString name;
    try {
        // Moves the invoice table to the row behind the selected grid row, through the model's
        // bookmark, before reading that record.
        m_invoices->table().gotoBookmark(m_invoicesModel->bookmarkAt(row));
        const Record current = m_invoices->table().record();
        Database &db = m_session.company()->database();
        // The invoice is loaded by its series (SERIE) and number (Numfra).
        invoice = PrintedDocument::load(db, PrintKind::Invoice, current.asString(QStringLiteral("SERIE")),
                                        current.asFloat(QStringLiteral("Numfra")));
        name = TemplateCatalog::parameterValue(db, QStringLiteral("Plantilla1"));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    // Reached only when the invoice and the template name were both read without error.
    DocumentPrintDialog::previewFile(m_session, name, invoice, this);
}

} // namespace molvar

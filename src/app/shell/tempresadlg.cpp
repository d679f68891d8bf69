/*
 * Edits the open company's parametros record and the email settings in one dialog. The constructor
 * builds a top area and four pages and binds most controls to record fields through a FieldBinder.
 * The VERI*FACTU box, the logo and the email page are handled by hand. Each program-made show, and
 * each activation that finds a different record or one no longer in edit or insert, calls
 * beginShowing. beginShowing refills the provinces, puts the record in edit or insert and loads
 * the controls. done posts or cancels that record, applies VERI*FACTU, saves the email settings
 * and detaches the binder.
 */
#include "tempresadlg.h"

#include "picker.h"
#include "selectionvalues.h"

#include "companysession.h"
#include "databaseerror.h"
#include "datafolder.h"
#include "emailsettings.h"
#include "fieldbinder.h"
#include "fittingscrollarea.h"
#include "folderlists.h"
#include "picker.h"
#include "promptservice.h"
#include "screenplacement.h"
#include "secretstore.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "tdm2.h"
#include "verifactusettings.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace molvar {

namespace {

// The name under which the session's company module gives the record's table.
const QString kTable = QStringLiteral("parametros");
// Both the record field that holds the picture bytes and the object name of the logo label.
const QString kLogo = QStringLiteral("LOGO");

// A caption for `control`, which it focuses on its shortcut.
QLabel *labelFor(const QString &text, QWidget *control)
{
    // Parented to the control's parent, so the control must be reparented first. The builders
    // below call setParent before labelFor for this reason.
    auto *label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    return label;
}

} // namespace

// The binder starts without a table and gets one in beginShowing. The secret store reads from the
// user settings folder until setSecretStore replaces it.
Tempresadlg::Tempresadlg(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_secrets(std::make_unique<SecretStore>(userSettingsFolder()))
    , m_binder(new FieldBinder(nullptr, this))
{
    setObjectName(QStringLiteral("Tempresadlg"));
    setWindowTitle(QStringLiteral("Datos de empresa."));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The pages are created before the top area but are laid out below it in the body.
    m_pages->addTab(buildTaxesPage(), QStringLiteral(" Impuestos - Retención "));
    m_pages->addTab(buildTemplatesPage(), QStringLiteral(" Modelos de documentos "));
    m_pages->addTab(buildEmailPage(), QStringLiteral(" Correo electrónico "));
    m_pages->addTab(buildTextsPage(), QStringLiteral(" Textos Declaración Conformidad "));

    m_ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("aceptar"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // The body scrolls on a screen too small for it; the buttons stay.
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("cuerpo"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Built with the dialog as parent and then moved into the scrolling body together with the
    // pages.
    QWidget *top = buildTopArea();
    top->setParent(body);
    m_pages->setParent(body);
    bodyLayout->addWidget(top);
    bodyLayout->addWidget(m_pages, 1);
    auto *scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("cuerpoScroll"));
    scroll->setWidget(body);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
}

// Defined here, where SecretStore is complete, as the std::unique_ptr member needs for its
// deleter.
Tempresadlg::~Tempresadlg() = default;

void Tempresadlg::registerWindow()
{
    WindowRegistry::registerKind(QStringLiteral("Tempresadlg"), [](CompanySession &session, QWidget *parent) {
        return new Tempresadlg(session, parent);
    });
}

// A null store is ignored, and the current one is kept.
void Tempresadlg::setSecretStore(std::unique_ptr<SecretStore> store)
{
    if (store)
        m_secrets = std::move(store);
}

// The same folder feeds the SecretStore and the EmailSettings files.
QString Tempresadlg::userSettingsFolder()
{
    return FolderLists::settingsFolder();
}

// The first entry, "All", lists every pattern of the single kinds after it.
QString Tempresadlg::imageFilter()
{
    return QStringLiteral("All (*.gif *.bmp *.ico *.emf *.wmf);;CompuServe GIF Image (*.gif);;Bitmaps (*.bmp);;"
                          "Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
}

// The object name is the field name, and the binder links the edit to that field of the table.
QLineEdit *Tempresadlg::fieldEdit(const QString &field)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(field);
    m_binder->bindLineEdit(edit, field);
    return edit;
}

QLineEdit *Tempresadlg::numberEdit(const QString &field)
{
    // Wide enough for a ten-digit number, whatever the layout gives it.
    QLineEdit *edit = fieldEdit(field);
    // The style turns the size of ten digits into a full line-edit size, including the frame and
    // margins, and its width becomes the minimum.
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QSize text(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")),
                     edit->fontMetrics().height());
    edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
    return edit;
}

QWidget *Tempresadlg::buildTopArea()
{
    auto *area = new QWidget(this);

    auto *fields = new QGridLayout;
    int row = 0;
    // A single control spans columns 1 to 3, beside its caption in column 0.
    auto addRow = [&](const QString &label, QWidget *control) {
        control->setParent(area);
        fields->addWidget(labelFor(label, control), row, 0);
        fields->addWidget(control, row, 1, 1, 3);
        ++row;
    };
    // A row of two fields: a town and its postal code.
    auto addPair = [&](const QString &label, QWidget *control, const QString &label2, QWidget *control2) {
        // A pair fills all four columns: caption, field, caption, field.
        control->setParent(area);
        control2->setParent(area);
        fields->addWidget(labelFor(label, control), row, 0);
        fields->addWidget(control, row, 1);
        fields->addWidget(labelFor(label2, control2), row, 2);
        fields->addWidget(control2, row, 3);
        ++row;
    };

    // Kept so that beginShowing and a failed post can put the focus on the name.
    m_name = fieldEdit(QStringLiteral("NOMBRE"));
    addRow(QStringLiteral("Nombre"), m_name);
    addRow(QStringLiteral("Razón social"), fieldEdit(QStringLiteral("RAZONSOCIAL")));
    addRow(QStringLiteral("Dirección"), fieldEdit(QStringLiteral("DIRECCION")));
    addRow(QStringLiteral("Dirección #1"), fieldEdit(QStringLiteral("DIRECCION1")));
    addPair(QStringLiteral("Población"), fieldEdit(QStringLiteral("POBLACION")), QStringLiteral("D.Postal"),
            fieldEdit(QStringLiteral("CP")));

    // Editable, so that a stored name no longer among the provinces still
    // shows and is kept.
    m_province = new QComboBox(area);
    // The object name and the bound field are both PROVINCIA.
    m_province->setObjectName(QStringLiteral("PROVINCIA"));
    m_province->setEditable(true);
    // Typed text is not added to the list, which is rebuilt from the provinces table on each
    // showing.
    m_province->setInsertPolicy(QComboBox::NoInsert);
    m_binder->bindComboBox(m_province, QStringLiteral("PROVINCIA"));
    addRow(QStringLiteral("Provincia"), m_province);

    addPair(QStringLiteral("Población 1"), fieldEdit(QStringLiteral("POBLACION1")), QStringLiteral("D.Postal"),
            fieldEdit(QStringLiteral("CP1")));
    addRow(QStringLiteral("CIF"), fieldEdit(QStringLiteral("CIF")));
    addRow(QStringLiteral("Licencia Fabricante"), fieldEdit(QStringLiteral("Licencia")));
    addRow(QStringLiteral("NºDeclaración conformidad"), numberEdit(QStringLiteral("NFRA")));
    addRow(QStringLiteral("Prefijo"), fieldEdit(QStringLiteral("prefijo")));
    addRow(QStringLiteral("Registro Mercantil"), fieldEdit(QStringLiteral("regmer")));

    auto *kind = new QGroupBox(area);
    kind->setObjectName(QStringLiteral("upd"));
    auto *protocol = new QRadioButton(QStringLiteral("Protocolo"), kind);
    protocol->setObjectName(QStringLiteral("updProtocolo"));
    auto *broken = new QRadioButton(QStringLiteral("Descompuesto"), kind);
    broken->setObjectName(QStringLiteral("updDescompuesto"));
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(protocol);
    kindLayout->addWidget(broken);
    // The group is stored in the field upd as "P" for Protocolo and "D" for Descompuesto.
    m_binder->bindRadioButtons(QStringLiteral("upd"), {{protocol, QStringLiteral("P")}, {broken, QStringLiteral("D")}});
    // The radio group has no caption and takes columns 1 to 3 of its own row.
    fields->addWidget(kind, row++, 1, 1, 3);

    // The logo: a picture with its own context menu.
    auto *logoBox = new QGroupBox(QStringLiteral(" Logo Laboratorio"), area);
    // The context menu of the label offers the load and clear actions.
    logoBox->setObjectName(QStringLiteral("logoBox"));
    m_logo = new QLabel(logoBox);
    m_logo->setObjectName(kLogo);
    // The frame size is fixed, and showLogo scales pictures to the space inside the frame.
    m_logo->setFixedSize(160, 120);
    m_logo->setAlignment(Qt::AlignCenter);
    // The picture is shown whole, reduced to the frame in its own
    // proportions (showLogo).
    m_logo->setFrameShape(QFrame::StyledPanel);
    // A right click shows the actions added to the label.
    m_logo->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_loadImage = new QAction(QStringLiteral("Cargar imagen"), m_logo);
    m_clearImage = new QAction(QStringLiteral("Eliminar imagen"), m_logo);
    m_logo->addAction(m_loadImage);
    m_logo->addAction(m_clearImage);
    connect(m_loadImage, &QAction::triggered, this, &Tempresadlg::loadLogo);
    connect(m_clearImage, &QAction::triggered, this, &Tempresadlg::clearLogo);
    auto *logoLayout = new QVBoxLayout(logoBox);
    logoLayout->addWidget(m_logo, 0, Qt::AlignCenter);

    auto *phones = new QGroupBox(QStringLiteral(" Teléfonos "), area);
    phones->setObjectName(QStringLiteral("telefonos"));
    auto *phonesForm = new QFormLayout(phones);
    // Pairs of field name and caption, and the field name is also the edit's object name.
    const QList<QPair<QString, QString>> phoneFields = {
        {QStringLiteral("TELEFONO"), QStringLiteral("Tel #1")}, {QStringLiteral("TELEFONO1"), QStringLiteral("Tel #2")},
        {QStringLiteral("FAX"), QStringLiteral("Fax")},         {QStringLiteral("Email"), QStringLiteral("E mail")},
        {QStringLiteral("web"), QStringLiteral("web")},
    };
    for (const auto &f : phoneFields) {
        QLineEdit *edit = fieldEdit(f.first);
        edit->setParent(phones);
        phonesForm->addRow(labelFor(f.second, edit), edit);
    }

    auto *invoicing = new QGroupBox(QStringLiteral(" Facturación automática (Albaranes) "), area);
    invoicing->setObjectName(QStringLiteral("facturacion"));
    auto *invoicingGrid = new QGridLayout(invoicing);
    // Each series has a number field and a checkbox field for applying VAT, such as Seriea with
    // Aivasa.
    const QList<QPair<QString, QString>> series = {
        {QStringLiteral("Seriea"), QStringLiteral("Aivasa")},
        {QStringLiteral("Serieb"), QStringLiteral("Aivasb")},
    };
    for (int i = 0; i < series.size(); ++i) {
        QLineEdit *number = numberEdit(series.at(i).first);
        number->setParent(invoicing);
        auto *tax = new QCheckBox(QStringLiteral("Aplicar IVA"), invoicing);
        tax->setObjectName(series.at(i).second);
        m_binder->bindCheckBox(tax, series.at(i).second);
        // Row 0 is series A and row 1 is series B.
        const QString caption = i == 0 ? QStringLiteral("Nº Factura Serie A (Fra Aut)")
                                       : QStringLiteral("Nº Factura Serie B (Fra Aut)");
        invoicingGrid->addWidget(labelFor(caption, number), i, 0);
        invoicingGrid->addWidget(number, i, 1);
        invoicingGrid->addWidget(tax, i, 2);
    }
    // Not bound to the binder. beginShowing reads it from the company database, and done writes it
    // after a successful post.
    m_verifactu = new QCheckBox(QStringLiteral("VERI*FACTU"), invoicing);
    m_verifactu->setObjectName(QStringLiteral("verifactu"));
    m_verifactu->setToolTip(QStringLiteral("Cada factura emitida se registra encadenada para la AEAT; "
                                           "necesita el NIF de la empresa"));
    // Placed on the row after the series, row 2 with two series, spanning all three columns.
    invoicingGrid->addWidget(m_verifactu, int(series.size()), 0, 1, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(logoBox);
    right->addWidget(phones);
    right->addWidget(invoicing);
    right->addStretch();

    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields, 1);
    layout->addLayout(right);
    return area;
}

QWidget *Tempresadlg::buildTaxesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("impuestos"));

    auto *expenses = new QGroupBox(QStringLiteral(" Iva / Re  - Facturas de gastos  (Proveedores) "), page);
    expenses->setObjectName(QStringLiteral("ivaGastos"));
    auto *expensesGrid = new QGridLayout(expenses);
    const QList<QPair<QString, QString>> rates = {
        {QStringLiteral("Ivan"), QStringLiteral("% Iva -1")}, {QStringLiteral("Re1"), QStringLiteral("% Re -1")},
        {QStringLiteral("Ivar"), QStringLiteral("% Iva -2")}, {QStringLiteral("Re2"), QStringLiteral("% Re -2")},
        {QStringLiteral("Ivas"), QStringLiteral("% Iva -3")}, {QStringLiteral("Re3"), QStringLiteral("% Re -3")},
    };
    for (int i = 0; i < rates.size(); ++i) {
        // Two fields per row: row i / 2 and column pair (i % 2) * 2. For example, i = 3 (Re2) puts
        // its caption in row 1, column 2 and the edit in column 3.
        QLineEdit *edit = fieldEdit(rates.at(i).first);
        edit->setParent(expenses);
        // A VAT rate and its surcharge side by side.
        expensesGrid->addWidget(labelFor(rates.at(i).second, edit), i / 2, (i % 2) * 2);
        expensesGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }

    auto *issued = new QGroupBox(QStringLiteral(" Iva / Iprf Facturas emitidas "), page);
    issued->setObjectName(QStringLiteral("ivaEmitidas"));
    auto *issuedForm = new QFormLayout(issued);
    for (const auto &f : {QPair<QString, QString>{QStringLiteral("IVA"), QStringLiteral("%Iva")},
                          QPair<QString, QString>{QStringLiteral("Irpf"), QStringLiteral("%Irpf")}}) {
        QLineEdit *edit = fieldEdit(f.first);
        edit->setParent(issued);
        issuedForm->addRow(labelFor(f.second, edit), edit);
    }

    // The groups keep their own height at the top of the page.
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(expenses, 0, Qt::AlignTop);
    layout->addWidget(issued, 0, Qt::AlignTop);
    layout->addStretch();
    return page;
}

QWidget *Tempresadlg::buildTemplatesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("plantillas"));
    auto *grid = new QGridLayout(page);
    const QStringList captions = {
        QStringLiteral("Factura Directa"),
        QStringLiteral("Declaración conformidad"),
        QStringLiteral("Caracteristicas protesis"),
        QStringLiteral("Albarán"),
        QStringLiteral("Caracteristicas protesis albarán"),
        QStringLiteral("Factura albarán (Automatica)"),
        QStringLiteral("Declaración conformidad albarán"),
        QStringLiteral("Orden de trabajo"),
    };
    for (int i = 0; i < captions.size(); ++i) {
        // Fields Plantilla1 to Plantilla8, where i = 0 gives Plantilla1.
        const QString field = QStringLiteral("Plantilla%1").arg(i + 1);
        QLineEdit *edit = fieldEdit(field);
        edit->setParent(page);
        auto *choose = new QPushButton(QStringLiteral("Selección de plantillas"), page);
        choose->setObjectName(QStringLiteral("seleccion") + field);
        // The field name is captured by value, so each button writes its own field.
        connect(choose, &QPushButton::clicked, this, [this, field] { chooseTemplate(field); });
        // Kept so that beginShowing can enable the buttons only when a "Tbrwrepor" window is
        // registered.
        m_templateButtons.append(choose);
        grid->addWidget(labelFor(captions.at(i), edit), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(choose, i, 2);
    }
    // Stretches the row after the last one, so the rows stay at the top of the page.
    grid->setRowStretch(int(captions.size()), 1);
    return page;
}

QWidget *Tempresadlg::buildEmailPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("correo"));

    m_genericEmail = new QCheckBox(QStringLiteral("Usar un único email generico para todos los usuarios"), page);
    // None of the email controls is bound to the record. loadEmailSettings and saveEmailSettings
    // move their values.
    m_genericEmail->setObjectName(QStringLiteral("EmailGenerico"));

    auto *smtp = new QGroupBox(QStringLiteral(" Parámetros de configuración "), page);
    smtp->setObjectName(QStringLiteral("parametrosSmtp"));
    m_server = new QLineEdit(smtp);
    m_server->setObjectName(QStringLiteral("Servidor"));
    m_port = new QSpinBox(smtp);
    m_port->setObjectName(QStringLiteral("Puerto"));
    // 0 to 65535, the range of a TCP port.
    m_port->setRange(0, 65535);
    m_user = new QLineEdit(smtp);
    m_user->setObjectName(QStringLiteral("Usuario"));
    m_password = new QLineEdit(smtp);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_ssl = new QCheckBox(QStringLiteral("Usar TLS"), smtp);
    m_ssl->setObjectName(QStringLiteral("Ssl"));
    m_gmail = new QCheckBox(QStringLiteral("Gmail"), smtp);
    m_gmail->setObjectName(QStringLiteral("Gmail"));
    m_mode = new QComboBox(smtp);
    m_mode->setObjectName(QStringLiteral("Modo"));
    // Matched by text when loading, and an unknown mode leaves no item selected.
    m_mode->addItems({QStringLiteral("Automatico"), QStringLiteral("Implicito"), QStringLiteral("Explicito"),
                      QStringLiteral("Ninguno")});

    auto *form = new QFormLayout(smtp);
    form->addRow(labelFor(QStringLiteral("Servidor SMTP"), m_server), m_server);
    form->addRow(labelFor(QStringLiteral("Puerto"), m_port), m_port);
    form->addRow(labelFor(QStringLiteral("Usuario"), m_user), m_user);
    form->addRow(labelFor(QStringLiteral("Contraseña"), m_password), m_password);
    form->addRow(m_ssl);
    form->addRow(m_gmail);
    form->addRow(labelFor(QStringLiteral("Modo"), m_mode), m_mode);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_genericEmail);
    layout->addWidget(smtp);
    layout->addStretch();
    return page;
}

QWidget *Tempresadlg::buildTextsPage()
{
    // Five texts do not fit a small screen one above the other at a
    // readable height: the page scrolls.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("textosScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("textos"));
    auto *layout = new QVBoxLayout(page);
    const QList<QPair<QString, QString>> memos = {
        {QStringLiteral("infgen"), QStringLiteral(" Información general ")},
        {QStringLiteral("advpre"), QStringLiteral(" Advertencias y precauciones ")},
        {QStringLiteral("insemp"), QStringLiteral(" Instrucciones para empleo y controles ")},
        {QStringLiteral("insmed"), QStringLiteral(" Instrucciones para el médico ")},
        {QStringLiteral("posven"), QStringLiteral(" Instrucciones para control post venta ")},
    };
    for (const auto &m : memos) {
        auto *box = new QGroupBox(m.second, page);
        box->setObjectName(m.first + QStringLiteral("Box"));
        auto *memo = new QPlainTextEdit(box);
        memo->setObjectName(m.first);
        // At least five lines tall each.
        memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * 5);
        m_binder->bindPlainTextEdit(memo, m.first);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(memo);
        layout->addWidget(box);
    }
    // Set after the page is filled, and with a resizable widget the page follows the scroll area's
    // width.
    scroll->setWidget(page);
    return scroll;
}

TableComponent *Tempresadlg::currentTable() const
{
    // Null when the session has no company open. Otherwise it is the company's parametros
    // component.
    Tdm1 *company = m_session.company();
    return company ? &company->component(kTable) : nullptr;
}

void Tempresadlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the system is not a new showing.
    if (event->spontaneous())
        return;
    // Only the first program-made show places the window. Every such show reloads the record.
    if (!m_placed) {
        m_placed = true;
        ScreenPlacement::openWhole(*this);
    }
    beginShowing();
}

bool Tempresadlg::event(QEvent *event)
{
    // The company may have changed while the window stayed open (another
    // company chosen from the main window): the record edited now is that
    // of the company open now.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        try {
            // Reloads when the open company's table is not the one bound, or when it is no longer
            // in Edit or Insert, for example after it was posted. When no company is open and none
            // is bound, nothing happens.
            TableComponent *table = currentTable();
            if (table != m_binder->table()
                || (table && table->state() != TableComponent::State::Edit
                    && table->state() != TableComponent::State::Insert)) {
                beginShowing();
            }
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    }
    return QDialog::event(event);
}

void Tempresadlg::beginShowing()
{
    // Templates can be chosen only if a "Tbrwrepor" window is registered.
    const bool templatesAvailable = WindowRegistry::has(QStringLiteral("Tbrwrepor"));
    for (QPushButton *b : std::as_const(m_templateButtons))
        b->setEnabled(templatesAvailable);

    TableComponent *table = nullptr;
    try {
        table = currentTable();
        // Signals are blocked so that clearing and refilling the list send no changes to the
        // binder.
        m_province->blockSignals(true);
        m_province->clear();
        // The provinces are read from the globals database and added in cursor order.
        const std::unique_ptr<TableComponent> cursor = m_session.globals().openCursor(QStringLiteral("provincias"));
        TableComponent &provinces = *cursor;
        for (provinces.first(); !provinces.eof(); provinces.next())
            m_province->addItem(provinces.asString(QStringLiteral("NOMBRE")));
        m_province->blockSignals(false);
        // Only a browsed record is put into edit or insert. A record already in edit or insert
        // keeps its unsaved values.
        if (table && table->state() == TableComponent::State::Browse) {
            // A company always has its one parametros record.
            if (table->isEmpty())
                table->append();
            else
                table->edit();
        }
    } catch (const DatabaseError &e) {
        // Signals are unblocked on failure too, and the binder is still set below, possibly to a
        // null table.
        m_province->blockSignals(false);
        PromptService::instance().showError(e);
    }
    // A null table leaves the bound controls without a record.
    m_binder->setTable(table);
    m_binder->load();
    try {
        // Unchecked when there is no company. A failed read is shown and leaves the box as it was.
        m_verifactu->setChecked(table && VerifactuSettings::isOn(table->database()));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showLogo();
    loadEmailSettings();
    m_name->setFocus(Qt::OtherFocusReason);
}

void Tempresadlg::showLogo()
{
    TableComponent *table = m_binder->table();
    // A null field or bytes that are not a picture give a null pixmap, which clears the label.
    QPixmap picture;
    if (table)
        picture.loadFromData(table->value(kLogo).toByteArray());
    const QSize room = m_logo->contentsRect().size();
    // Only larger pictures are reduced. For example, a 400x200 picture in a 150x110 space becomes
    // 150x75, and a smaller picture keeps its own size.
    if (!picture.isNull() && (picture.width() > room.width() || picture.height() > room.height()))
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_logo->setPixmap(picture);
}

QString Tempresadlg::chooseImageFile()
{
    // QFileDialog returns an empty path when the user cancels.
    return QFileDialog::getOpenFileName(this, QString(), QString(), imageFilter());
}

void Tempresadlg::loadLogo()
{
    TableComponent *table = m_binder->table();
    if (!table)
        return;
    const QString path = chooseImageFile();
    if (path.isEmpty())
        return;
    // The file's own bytes are stored, so that the picture keeps its format.
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty and ends in the error below.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // The bytes must decode as an image before they are stored.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Error al cargar imagen"),
                                              PromptService::Icon::Error);
        return;
    }
    try {
        // showLogo reads the picture back from the record, so the label shows what was stored.
        table->setValue(kLogo, bytes);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showLogo();
}

void Tempresadlg::clearLogo()
{
    TableComponent *table = m_binder->table();
    if (!table)
        return;
    try {
        // A null value empties the field, and showLogo then clears the label.
        table->setValue(kLogo, QVariant());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showLogo();
}

void Tempresadlg::chooseTemplate(const QString &field)
{
    // False when there is no "Tbrwrepor" window or nothing was chosen, and then the field is
    // unchanged.
    if (!Picker::pick(m_session, QStringLiteral("Tbrwrepor"), SelectionValues::Kind::Template, this))
        return;
    // The table is read again after the modal pick instead of reusing the binder's.
    TableComponent *table = currentTable();
    if (!table)
        return;
    try {
        table->setValue(field, SelectionValues::instance().text(SelectionValues::Kind::Template));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Reloads the controls from the record so the edit shows the chosen template.
    m_binder->load();
}

void Tempresadlg::loadEmailSettings()
{
    EmailSettings settings;
    // Read from the workspace root and the user settings folder, with the password taken through
    // the secret store.
    settings.load(m_session.workspace().folder().root(), userSettingsFolder(), *m_secrets);
    m_genericEmail->setChecked(settings.genericEmail);
    m_server->setText(settings.server);
    m_port->setValue(settings.port);
    m_user->setText(settings.user);
    m_password->setText(settings.password);
    m_ssl->setChecked(settings.ssl);
    m_gmail->setChecked(settings.gmail);
    // An unknown mode gives index -1, which saveEmailSettings writes back as an empty mode.
    m_mode->setCurrentIndex(m_mode->findText(settings.mode));
}

void Tempresadlg::saveEmailSettings()
{
    EmailSettings settings;
    settings.genericEmail = m_genericEmail->isChecked();
    settings.server = m_server->text();
    settings.port = m_port->value();
    settings.user = m_user->text();
    settings.password = m_password->text();
    settings.ssl = m_ssl->isChecked();
    settings.gmail = m_gmail->isChecked();
    // No selected mode is saved as an empty string.
    settings.mode = m_mode->currentIndex() < 0 ? QString() : m_mode->currentText();
    settings.save(m_session.workspace().folder().root(), userSettingsFolder(), *m_secrets);
}

void Tempresadlg::done(int result)
{
    TableComponent *table = currentTable();
    // Only the record shown is posted or cancelled: after a change of
    // company the one shown has gone with its company.
    if (table && table == m_binder->table()) {
        // An accepted close posts the record, and any other result cancels it.
        if (result == QDialog::Accepted) {
            try {
                table->post();
            } catch (const AbortError &) {
                // An AbortError keeps the dialog open without a message.
                return;
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
                m_name->setFocus(Qt::OtherFocusReason);
                return;
            }
            // The setting once the NIF it needs is stored; refused, the
            // parameters stay saved and the reason is shown.
            try {
                // Written only when the box differs from what the database holds.
                if (m_verifactu->isChecked() != VerifactuSettings::isOn(table->database()))
                    VerifactuSettings::setOn(table->database(), m_verifactu->isChecked());
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
            }
        } else {
            // Discards the unsaved changes of the record shown.
            table->cancel();
        }
    }
    // The email settings are saved whatever the result. The binder is then detached before the
    // dialog closes.
    saveEmailSettings();
    m_binder->setTable(nullptr);
    QDialog::done(result);
}

} // namespace molvar

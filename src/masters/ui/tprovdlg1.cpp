/*
 * Builds the supplier editor: a code and name header and one "General" page, each field bound
 * through the base's binder to its column of the suppliers component. Plain text fields are made
 * by addLine, which also records them in m_lines so that edit can find one by field name; the
 * constructor itself uses edit for the tab order, so every field must exist before that loop. The
 * province and payment lists are filled once, here, from the database; a failure to load is shown
 * and leaves the boxes with whatever was added before it.
 */
#include "tprovdlg1.h"

#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "masterchoices.h"
#include "promptservice.h"
#include "tablecomponent.h"
#include "tdm2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace molvar {

Tprovdlg1::Tprovdlg1(TableComponent &suppliers, CompanySession &session, QWidget *parent)
    : Twnddonnee(suppliers, parent)
{
    setObjectName(QStringLiteral("Tprovdlg1"));
    setWindowTitle(QStringLiteral("Proveedores"));

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(120);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_name->setMinimumWidth(320);
    header->addWidget(new QLabel(QStringLiteral("Código"), body()));
    header->addWidget(m_code);
    header->addWidget(new QLabel(QStringLiteral("Nombre"), body()));
    header->addWidget(m_name, 1);
    layout->addLayout(header);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Nombre"));
    setCodeAndName(m_code, m_name);

    m_pages = new QTabWidget(body());
    auto *page = new QWidget(m_pages);
    auto *columns = new QHBoxLayout(page);
    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Cif/Dni"), addLine(page, QStringLiteral("Nif"), 120));
    left->addRow(QStringLiteral("Razón social"), addLine(page, QStringLiteral("Razonsoc")));
    left->addRow(QStringLiteral("Dirección"), addLine(page, QStringLiteral("Direccion")));
    left->addRow(QStringLiteral("C.P."), addLine(page, QStringLiteral("Cp"), 70));
    left->addRow(QStringLiteral("Población"), addLine(page, QStringLiteral("Poblacion")));
    // Editable, so that a stored name no longer among the provinces still
    // shows; the name is what is stored.
    m_province = new QComboBox(page);
    m_province->setObjectName(QStringLiteral("Provincia"));
    m_province->setEditable(true);
    m_province->setInsertPolicy(QComboBox::NoInsert);
    m_payment = new QComboBox(page);
    m_payment->setObjectName(QStringLiteral("Forma_pago"));
    // The first entry is no payment method at all.
    m_payment->addItem(QString(), QString());
    // Both lists share one try: if the provinces fail to load, the payment methods are not loaded
    // either.
    try {
        // Provinces come from the globals database, payment methods from the database of the
        // suppliers component.
        m_province->addItems(MasterChoices::provinceNames(session.globals().database()));
        for (const MasterChoices::PaymentMethod &method : MasterChoices::paymentMethods(suppliers.database()))
            m_payment->addItem(method.name, method.code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    binder().bindComboBox(m_province, QStringLiteral("Provincia"));
    // ItemData makes the binder store the chosen item's code; the province box, bound without it,
    // stores the text.
    binder().bindComboBox(m_payment, QStringLiteral("Forma_pago"), FieldBinder::ComboStore::ItemData);
    left->addRow(QStringLiteral("Provincia"), m_province);
    // Gives the fields Tel1 to Tel4, labelled "Teléfono 1" to "Teléfono 4".
    for (int i = 1; i <= 4; ++i)
        left->addRow(QStringLiteral("Teléfono %1").arg(i), addLine(page, QStringLiteral("Tel%1").arg(i), 120));
    left->addRow(QStringLiteral("Fax"), addLine(page, QStringLiteral("Fax"), 120));
    columns->addLayout(left, 1);

    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("F. de pago"), m_payment);
    right->addRow(QStringLiteral("Día de pago"), addLine(page, QStringLiteral("Dia"), 60));
    m_active = new QCheckBox(QStringLiteral("Activo"), page);
    m_active->setObjectName(QStringLiteral("Activo"));
    binder().bindCheckBox(m_active, QStringLiteral("Activo"));
    right->addRow(QString(), m_active);
    right->addRow(QStringLiteral("Cuenta contable"), addLine(page, QStringLiteral("Contable"), 120));
    right->addRow(QStringLiteral("Email"), addLine(page, QStringLiteral("Email")));
    right->addRow(QStringLiteral("Web"), addLine(page, QStringLiteral("Url")));
    right->addRow(QStringLiteral("Contacto"), addLine(page, QStringLiteral("Contacto")));
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("Observaciones"));
    binder().bindPlainTextEdit(m_notes, QStringLiteral("Observaciones"));
    right->addRow(QStringLiteral("Observaciones"), m_notes);
    columns->addLayout(right, 1);
    m_pages->addTab(page, QStringLiteral("General"));
    layout->addWidget(m_pages, 1);

    // "Cif/Dni" is the page's first field: the tab order follows the
    // header into it, and the right column after the left one.
    QWidget *previous = m_name;
    // Each consecutive pair is chained: name to Nif, Nif to Razonsoc, and so on to the notes,
    // crossing from Fax into the right column's payment box.
    for (QWidget *w : std::initializer_list<QWidget *>{
             edit(QStringLiteral("Nif")), edit(QStringLiteral("Razonsoc")), edit(QStringLiteral("Direccion")),
             edit(QStringLiteral("Cp")), edit(QStringLiteral("Poblacion")), m_province, edit(QStringLiteral("Tel1")),
             edit(QStringLiteral("Tel2")), edit(QStringLiteral("Tel3")), edit(QStringLiteral("Tel4")),
             edit(QStringLiteral("Fax")), m_payment, edit(QStringLiteral("Dia")), m_active,
             edit(QStringLiteral("Contable")), edit(QStringLiteral("Email")), edit(QStringLiteral("Url")),
             edit(QStringLiteral("Contacto")), m_notes}) {
        setTabOrder(previous, w);
        previous = w;
    }
}

QLineEdit *Tprovdlg1::addLine(QWidget *parent, const QString &field, int maxWidth)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(field);
    // The default of 0 leaves the width unlimited.
    if (maxWidth > 0)
        line->setMaximumWidth(maxWidth);
    binder().bindLineEdit(line, field);
    // Kept in creation order; edit scans this list.
    m_lines.append(line);
    return line;
}

QLineEdit *Tprovdlg1::edit(const QString &field) const
{
    // Linear scan; the object name equals the field name given to addLine, matched
    // case-insensitively, so "tel1" finds Tel1; an unknown name gives nullptr.
    for (QLineEdit *line : m_lines)
        if (line->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return line;
    return nullptr;
}

} // namespace molvar

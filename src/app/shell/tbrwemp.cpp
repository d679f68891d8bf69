/*
 * Lists the companies returned by CompanyService in a three-column grid and acts on the current
 * row. Selecting points the session at that company and ends the dialog with an Outcome. Creating
 * runs Tdlgemp, and deleting closes the open company and then removes the chosen one while showing
 * progress. Fixing stores the code as the remembered company. reload rebuilds the grid from the
 * service after each change and keeps the current company by its code. The buttons are kept in
 * m_buttons and found again by their tooltip.
 */
#include "tbrwemp.h"

#include "screenplacement.h"

#include "companyservice.h"
#include "companysession.h"
#include "databaseerror.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "tdlgemp.h"

#include <QShowEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace molvar {

namespace {

const QString kAttention = QStringLiteral("Atención");

} // namespace

void Tbrwemp::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the system, for example when the window is restored, so
    // only a show made by the program recentres the window.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ScreenPlacement::centre(*this);
}

Tbrwemp::Tbrwemp(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tbrwemp"));
    setWindowTitle(QStringLiteral("Molvar. Gestión de laboratorio de protesis dental."));
    // A dialog border and no border icons: the buttons are the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing does not delete the dialog, so the object stays usable after done() and its result
    // can still be read.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setMinimumWidth(96);

    auto *title = new QLabel(QStringLiteral(" Selección Empresas "), this);
    title->setObjectName(QStringLiteral("title"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Año")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The grid's own key handling is overridden for Enter, "+" and "-" in eventFilter.
    m_grid->installEventFilter(this);
    // The row and column of the double click are ignored; selectCompany reads the current row
    // itself.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { selectCompany(); });

    auto *buttons = new QHBoxLayout;
    // The order of these calls is the order of the buttons in the row, because they are laid out
    // from m_buttons.
    connect(addButton(QStringLiteral("Seleccionar empresa")), &QPushButton::clicked, this, &Tbrwemp::selectCompany);
    connect(addButton(QStringLiteral("Crear nueva empresa")), &QPushButton::clicked, this, &Tbrwemp::createCompany);
    connect(addButton(QStringLiteral("Eliminar empresa")), &QPushButton::clicked, this, &Tbrwemp::deleteCompany);
    connect(addButton(QStringLiteral("Fijar como empresa de trabajo")), &QPushButton::clicked, this,
            &Tbrwemp::fixAsWorkCompany);
    connect(addButton(QStringLiteral("Salir")), &QPushButton::clicked, this, &Tbrwemp::quit);
    for (QPushButton *b : std::as_const(m_buttons))
        buttons->addWidget(b);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->hide();

    auto *right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(m_grid);
    right->addLayout(buttons);
    right->addWidget(m_progress);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right);

    reload();
    m_grid->setFocus();
}

QPushButton *Tbrwemp::addButton(const QString &hint)
{
    auto *b = new QPushButton(hint, this);
    b->setToolTip(hint);
    // No button becomes the default on focus, so Enter is left to the grid's event filter.
    b->setAutoDefault(false);
    m_buttons.append(b);
    return b;
}

QPushButton *Tbrwemp::button(const QString &hint) const
{
    // Returns the first button whose tooltip equals the hint, or null; the tooltips are the
    // captions set in addButton.
    for (QPushButton *b : m_buttons) {
        if (b->toolTip() == hint)
            return b;
    }
    return nullptr;
}

void Tbrwemp::reload()
{
    // The rows are about to be replaced, so the current company is remembered by its code and not
    // by its row.
    const QString keep = currentCode();
    const QList<CompanyService::Company> list = CompanyService(m_session.workspace(), m_session.globals()).list();
    // The row count follows the list, and setItem replaces whatever item a row held before.
    m_grid->setRowCount(int(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        const CompanyService::Company &c = list.at(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(c.code));
        m_grid->setItem(row, 1, new QTableWidgetItem(c.name));
        auto *year = new QTableWidgetItem(QString::number(c.year));
        year->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, 2, year);
    }
    // Row 0 is the fallback. For example, after the kept company is deleted its code is not found
    // by setCurrentCode, and row 0 stays selected.
    if (!list.isEmpty())
        m_grid->selectRow(0);
    if (!keep.isEmpty())
        setCurrentCode(keep);
}

QString Tbrwemp::currentCode() const
{
    const int row = m_grid->currentRow();
    // Guards against an empty grid (current row -1) and a row without a code item.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return {};
    return m_grid->item(row, 0)->text();
}

void Tbrwemp::setCurrentCode(const QString &code)
{
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // Assumes every row has a code item, as reload gives it. An unknown code leaves the
        // selection unchanged.
        if (m_grid->item(row, 0)->text() == code) {
            m_grid->selectRow(row);
            return;
        }
    }
}

void Tbrwemp::selectCompany()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    try {
        // Any failure ends the dialog with Failed after the message. A DatabaseError is shown as
        // it is, and any other std::exception gets a general message.
        m_session.selectCompany(code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        done(Failed);
        return;
    } catch (const std::exception &) {
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Fallo de excepción general"),
                                              PromptService::Icon::Error);
        done(Failed);
        return;
    }
    done(Selected);
}

void Tbrwemp::createCompany()
{
    Tdlgemp dialog(m_session, this);
    // On acceptance the grid is rebuilt and the new company made current by the same trimmed code
    // Tdlgemp created it with.
    if (ModalRunner::run(dialog) == QDialog::Accepted) {
        reload();
        setCurrentCode(dialog.codeEdit()->text().trimmed());
    }
}

void Tbrwemp::deleteCompany()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    PromptService &prompts = PromptService::instance();
    if (!prompts.askYesNo(kAttention, QStringLiteral("¿Seguro que quiere eliminar la empresa?"),
                          PromptService::Icon::Question, PromptService::Answer::No))
        return;
    if (!prompts.askYesNo(kAttention,
                          QStringLiteral("No será posible recuperar la empresa eliminada, ¿Desea continuar?"),
                          PromptService::Icon::Question, PromptService::Answer::No))
        return;
    // Whichever company is open goes: its tables may be the ones removed.
    m_session.closeCompany();
    // The bar starts at 0. The removal callback then sets the maximum to the total and the value
    // to the count done.
    m_progress->setValue(0);
    m_progress->show();
    try {
        CompanyService(m_session.workspace(), m_session.globals()).remove(code, [this](int done, int total) {
            m_progress->setMaximum(total);
            m_progress->setValue(done);
        });
    } catch (const DatabaseError &e) {
        m_progress->hide();
        // CompanyInUse gets its own message from the error; any other database error gets a
        // general one.
        if (e.code() == CompanyInUse) {
            // Another workstation works on it: nothing was deleted.
            PromptService::instance().showError(e);
        } else {
            PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Error al borrar empresa"),
                                                  PromptService::Icon::Error);
        }
    }
    // The grid is rebuilt whether or not the removal succeeded, so it shows the companies that
    // remain.
    m_progress->hide();
    reload();
}

void Tbrwemp::fixAsWorkCompany()
{
    // With an empty grid nothing is stored.
    const QString code = currentCode();
    if (!code.isEmpty())
        m_session.settings().setRememberedCompany(code);
}

void Tbrwemp::quit()
{
    // Ends the modal run with Quit as the result.
    done(Quit);
}

// Escape calls reject, and leaving it empty keeps the list open.
void Tbrwemp::reject()
{
}

bool Tbrwemp::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the grid does not also act on Enter, "+" or "-". Other
    // keys and other objects go to QDialog.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            selectCompany();
            return true;
        case Qt::Key_Plus:
            createCompany();
            return true;
        case Qt::Key_Minus:
            deleteCompany();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace molvar

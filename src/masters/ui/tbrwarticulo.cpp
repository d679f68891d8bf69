/*
 * Builds the article lookup window on top of the generic browse window by adding the in-stock
 * toggle, the family panel and the alphabet tabs. Every filter change lands in the ArticleBrowse
 * value m_view, which applyView applies to the shared table before the grid reloads. A change of
 * order resets the type and letter filters, so chooseLetter switches the order first and sets its
 * letter afterwards. Keypad keys in the grid run ArticleStock steps on the current record. The
 * table is released once, on close or otherwise in the destructor.
 */
#include "tbrwarticulo.h"

#include "articlelists.h"
#include "articlelookups.h"
#include "articlestock.h"
#include "databaseerror.h"
#include "promptservice.h"
#include "spanishformat.h"
#include "tablecomponent.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Indexes of the order selector's entries, compared with currentOrder() and the selector's index
// signal.
constexpr int kTypeOrder = 2;
constexpr int kDescriptionOrder = 1;
constexpr int kCodeOrder = 0;

// Texts of the alphabet bar: "*" at index 0 stands for no letter, then the letters with "Ch" after
// C and "LL" after L, 29 tabs in all.
QStringList letters()
{
    QStringList list = {QStringLiteral("*"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                        QStringLiteral("Ch")};
    for (char c = 'D'; c <= 'L'; ++c)
        list.append(QString(QLatin1Char(c)));
    list.append(QStringLiteral("LL"));
    for (char c = 'M'; c <= 'Z'; ++c)
        list.append(QString(QLatin1Char(c)));
    return list;
}

} // namespace

Tbrwarticulo::Tbrwarticulo(CompanySession &session, const ListWindowContext &context, bool selectionMode,
                           QWidget *parent)
    : Twndbrowers(ArticleLists::articleLookup(session, selectionMode), context, selectionMode, parent)
{
    // The panel goes at position 2 of the family's layout and the letter tabs at its end.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());

    m_inStock = new QAction(QStringLiteral("Solo articulos en stock"), this);
    m_inStock->setObjectName(QStringLiteral("Solo articulos en stock"));
    m_inStock->setCheckable(true);
    toolBar()->addSeparator();
    toolBar()->addAction(m_inStock);
    connect(m_inStock, &QAction::toggled, this, &Tbrwarticulo::setInStockOnly);

    m_familyPanel = new QWidget(this);
    m_familyPanel->setObjectName(QStringLiteral("Familia"));
    auto *family = new QHBoxLayout(m_familyPanel);
    family->setContentsMargins(0, 0, 0, 0);
    family->addWidget(new QLabel(QStringLiteral("Familia"), m_familyPanel));
    // Starts at "0", the code for every type, as orderChosen also resets it.
    m_typeCode = new QLineEdit(QStringLiteral("0"), m_familyPanel);
    m_typeCode->setObjectName(QStringLiteral("codigoFamilia"));
    m_typeCode->setMaximumWidth(80);
    m_typeCode->installEventFilter(this);
    family->addWidget(m_typeCode);
    m_typeName = new QLabel(m_familyPanel);
    m_typeName->setObjectName(QStringLiteral("nombreFamilia"));
    family->addWidget(m_typeName, 1);
    layout->insertWidget(2, m_familyPanel);

    m_letters = new QTabBar(this);
    m_letters->setObjectName(QStringLiteral("letras"));
    m_letters->setShape(QTabBar::RoundedSouth);
    m_letters->setExpanding(false);
    for (const QString &letter : letters())
        m_letters->addTab(letter);
    layout->addWidget(m_letters);
    // tabBarClicked also fires for the tab that is already current, so clicking the same letter
    // again reapplies it.
    connect(m_letters, &QTabBar::tabBarClicked, this, &Tbrwarticulo::chooseLetter);

    // After the family's own handler, which has switched the component.
    connect(orderSelector(), &QComboBox::currentIndexChanged, this, &Tbrwarticulo::orderChosen);
    // Run once by hand so the panel's visibility and m_view match the selector before any change.
    orderChosen(currentOrder());
}

Tbrwarticulo::~Tbrwarticulo()
{
    // Skipped when closeEvent already released the table; errors are swallowed because a
    // destructor must not throw.
    if (!m_released) {
        try {
            ArticleBrowse::release(table());
        } catch (const DatabaseError &) {
        } catch (const AbortError &) {
        }
    }
}

void Tbrwarticulo::orderChosen(int entry)
{
    // Entry 2 gives the type order, 1 the description order, any other entry the code order.
    m_view.order = entry == kTypeOrder          ? ArticleBrowse::Order::Type
                   : entry == kDescriptionOrder ? ArticleBrowse::Order::Description
                                                : ArticleBrowse::Order::Code;
    m_familyPanel->setVisible(entry == kTypeOrder);
    m_typeCode->setText(QStringLiteral("0"));
    m_typeName->clear();
    m_view.type = 0;
    // Only the description order keeps its letter; chooseLetter sets the new one after switching.
    if (entry != kDescriptionOrder) {
        const QSignalBlocker block(m_letters);
        m_letters->setCurrentIndex(0);
        m_view.letter.clear();
    }
    applyView();
}

void Tbrwarticulo::applyView()
{
    guarded([this] { m_view.apply(table()); });
    // The grid reloads whether or not the guarded apply succeeded.
    reloadGrid();
}

bool Tbrwarticulo::leaveTypeCode()
{
    const QString text = m_typeCode->text().trimmed();
    bool ok = true;
    // Blank text counts as 0. For "abc" ok turns false, the lookup is skipped, found stays empty
    // and the warning is shown.
    const double code = text.isEmpty() ? 0.0 : SpanishFormat::parseAmount(text, &ok);
    if (ok && code == 0) {
        m_typeName->clear();
        // Reapplies only if a type was filtering, so leaving "0" twice costs nothing.
        if (m_view.type != 0) {
            m_view.type = 0;
            applyView();
        }
        return true;
    }
    std::optional<ArticleLookups::Found> found;
    // A failing lookup refuses the focus change without the warning.
    if (ok && !guarded([this, code, &found] { found = ArticleLookups::articleType(table().database(), code); }))
        return false;
    if (!found) {
        PromptService::instance().showMessage(QStringLiteral("Molvar"), QStringLiteral("Tipo articulo no válido"),
                                              PromptService::Icon::Warning);
        m_typeCode->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_typeName->setText(found->name);
    m_view.type = code;
    applyView();
    searchBox()->setFocus(Qt::OtherFocusReason);
    return true;
}

void Tbrwarticulo::setInStockOnly(bool on)
{
    // With the action unchecked, setInStockOnly(true) only checks it; toggled then calls back with
    // a matching state, and that second call sets the filter and applies it.
    if (m_inStock->isChecked() != on) {
        m_inStock->setChecked(on);  // comes back here through toggled
        return;
    }
    m_view.inStockOnly = on;
    applyView();
}

void Tbrwarticulo::chooseLetter(int tab)
{
    // tabBarClicked passes -1 for a click outside every tab.
    if (tab < 0 || tab >= m_letters->count())
        return;
    // Through the order selector, so that the description's title is the
    // one painted; the letter is set after it, as a new order forgets it.
    if (currentOrder() != kDescriptionOrder)
        selectOrder(kDescriptionOrder);
    {
        const QSignalBlocker block(m_letters);
        m_letters->setCurrentIndex(tab);
    }
    // Tab 0 clears the letter; the others use their text as it stands, e.g. "Ch".
    m_view.letter = tab == 0 ? QString() : m_letters->tabText(tab);
    applyView();
}

void Tbrwarticulo::stockStep(void (*step)(TableComponent &))
{
    // Shared by the three stock keys: nothing happens without a current record, and afterwards the
    // grid reloads to show the new counts and takes the focus back.
    if (!hasCurrentRecord())
        return;
    guarded([this, step] { step(table()); });
    reloadGrid();
    focusGrid();
}

void Tbrwarticulo::addStockUnit()
{
    stockStep(&ArticleStock::addUnit);
}

void Tbrwarticulo::removeStockUnit()
{
    stockStep(&ArticleStock::removeUnit);
}

void Tbrwarticulo::resetStock()
{
    if (!hasCurrentRecord())
        return;
    // The question's default answer is No, so Enter does not reset the stock.
    if (!PromptService::instance().askYesNo(
            QStringLiteral("Atención"), QStringLiteral("¿ Seguro que quiere re-inicializar a cero el stock y las entradas ?"),
            PromptService::Icon::Question, PromptService::Answer::No))
        return;
    stockStep(&ArticleStock::reset);
}

void Tbrwarticulo::newRecord()
{
    // A new article is entered in the code order.
    if (currentOrder() != kCodeOrder)
        selectOrder(kCodeOrder);
    Twndbrowers::newRecord();
}

bool Tbrwarticulo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_typeCode && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *to = QApplication::focusWidget();
        // Only a move to a widget of this window checks the code; popups, window switches and a
        // null focus skip it, so leaving the window with a wrong code does not pull the focus
        // back.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && to && to->window() == window())
            leaveTypeCode();
        return false;
    }
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only keypad keys act on the stock; other keys go to the family's handler.
        if (key->modifiers() & Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Plus:
                addStockUnit();
                return true;
            case Qt::Key_Minus:
                removeStockUnit();
                return true;
            case Qt::Key_Asterisk:
                resetStock();
                return true;
            default:
                break;
            }
        }
    }
    return Twndbrowers::eventFilter(watched, event);
}

void Tbrwarticulo::closeEvent(QCloseEvent *event)
{
    if (!m_released) {
        // Set before the call, so the destructor does not release again even if this release
        // fails.
        m_released = true;
        guarded([this] { ArticleBrowse::release(table()); });
    }
    Twndbrowers::closeEvent(event);
}

} // namespace molvar

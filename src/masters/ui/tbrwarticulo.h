#pragma once

#include "articlebrowse.h"
#include "twndbrowers.h"

class QAction;
class QLabel;
class QTabBar;

namespace molvar {

class CompanySession;

// The articles' lookup window "Artículos", the selection window of the
// articles (purchase lines, reports). Beyond its family:
//
//  - orders "Código", "Descripción", "Tipo artículo"; the type order shows
//    the panel "Familia" with a type code ("0" on entering the order) and
//    its name. Leaving the code box with "0" or nothing clears the name and
//    shows every type; a known type shows its name, only its articles, and
//    the focus goes to the search box; an unknown one shows "Tipo articulo
//    no válido" and the focus stays;
//  - alphabet tabs under the grid ("*", "A" … "Z" with "Ch" and "LL"):
//    a letter switches to the description order and shows the descriptions
//    from the letter up to the letter followed by "zzz"; "*" shows all;
//  - the toggle "Solo articulos en stock" shows only the articles with
//    stock above 0 while it is pressed;
//  - "Nuevo" switches to the code order first;
//  - keypad keys in the grid: "+" one unit in (Stock and Entradas + 1),
//    "-" one unit out (Stock − 1, Salidas + 1), "*" asks "¿ Seguro que
//    quiere re-inicializar a cero el stock y las entradas ?" and on Yes
//    sets Stock, Entradas and Salidas to 0; each posts at once. The keypad
//    keys act on the stock only; "+" and "-" of the main keyboard keep
//    "Nuevo" and "Suprimir".
//
// The window shares the module's "articulos" component: closing it gives
// the component back in its own order without range.
class Tbrwarticulo : public Twndbrowers
{
    Q_OBJECT

public:
    Tbrwarticulo(CompanySession &session, const ListWindowContext &context, bool selectionMode,
                 QWidget *parent = nullptr);
    ~Tbrwarticulo() override;

    QWidget *familyPanel() const { return m_familyPanel; }
    QLineEdit *typeCodeEdit() const { return m_typeCode; }
    QLabel *typeNameLabel() const { return m_typeName; }
    QAction *inStockAction() const { return m_inStock; }
    QTabBar *letterTabs() const { return m_letters; }
    const ArticleBrowse &view() const { return m_view; }

    // Leaving the type code box: the rule above. Returns whether the focus
    // may leave the box.
    bool leaveTypeCode();
    void setInStockOnly(bool on);
    void chooseLetter(int tab);

    void addStockUnit();
    void removeStockUnit();
    void resetStock();

    void newRecord() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void orderChosen(int entry);
    void applyView();
    void stockStep(void (*step)(TableComponent &));

    ArticleBrowse m_view;
    QWidget *m_familyPanel = nullptr;
    QLineEdit *m_typeCode = nullptr;
    QLabel *m_typeName = nullptr;
    QAction *m_inStock = nullptr;
    QTabBar *m_letters = nullptr;
    bool m_released = false;
};

} // namespace molvar

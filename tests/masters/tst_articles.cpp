// Articles and article types on both engines: the rules that change data
// (cost of a supplier price, stock keys, the view of the articles' lookup
// window, look-ups) and the windows that use them: "Tbrwarticulo" with its
// stock toggle, type panel and stock keys, the supplier-price grid of
// "Tarticulodlg", its pickers, and the article types' list.

#include "articlebrowse.h"
#include "articlelookups.h"
#include "articleprices.h"
#include "articlestock.h"
#include "companysession.h"
#include "database.h"
#include "detailgrid.h"
#include "detailrowsmodel.h"
#include "listcontexts.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "supplierpricegrid.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tarticulodlg.h"
#include "tdlglotes.h"
#include "tbrw2007.h"
#include "tbrwarticulo.h"
#include "tdm1.h"
#include "ttipoartidlg.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace molvar;

using Answer = PromptService::Answer;

namespace {

// Tests the article rules (the cost of a supplier price, the stock keys, the narrowed view of the
// articles table and code look-ups) directly on the company's shared table components. It then
// drives the article lookup, the article editor and the article types' list through their
// accessors. init() gives each test a fresh lab with company 0001 selected and clears the shared
// selection values; cleanup() drops the picker hook, the extra dialog handler and then the lab.
// Modal windows never block: ModalRunner and Picker hooks receive each window, work it and return
// its result. Stored results are read back through fresh TableComponent cursors on the database,
// not the shared components.
struct Article
{
    QString code;
    QString description;
    QVariant stock;  // invalid: empty
    double type = 0;
};

} // namespace

class TestArticles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the work directory at a temporary directory that lives as long as the test
        // object, before any window kind is registered or built.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        // Registers the window kinds that the tests later build through WindowRegistry::factory
        // and Picker::pick.
        MastersWindows::registerAll();
    }
    void init()
    {
        // A new lab for every test and every data row, so rows posted by one never show up in
        // another.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is a process-wide singleton: its chosen values would otherwise carry
        // over from an earlier test's pick.
        SelectionValues::instance().clearAll();
        // Code order is off by default; only startOrder turns it on, per data row.
        SelectionValues::instance().setCodeOrder(false);
    }
    void cleanup()
    {
        // Hooks go first, while the lab still exists; several of them capture test locals and
        // m_lab by reference.
        Picker::setHook({});
        m_otherDialog = {};
        m_lab.reset();
    }

    // ------------------------------------------------------------ rules --

    void costOfAPriceRow_data()
    {
        QTest::addColumn<double>("purchase");
        QTest::addColumn<int>("discount");
        QTest::addColumn<double>("cost");
        // Cost is purchase less purchase times discount over 100: 80 - 80 * 10 / 100 = 72.
        QTest::newRow("80 at 10%") << 80.0 << 10 << 72.0;
        QTest::newRow("no discount") << 12.5 << 0 << 12.5;
        // Not rounded to cents.
        QTest::newRow("33,33 at 15%") << 33.33 << 15 << 33.33 - 33.33 * 15 / 100.0;
    }
    // The cost written to the row being inserted and stored with it.
    void costOfAPriceRow()
    {
        QFETCH(double, purchase);
        QFETCH(int, discount);
        QFETCH(double, cost);
        // The price row's Codigo is never set below, yet the stored row must carry A1, the article
        // added here.
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        TableComponent &prices = company().component(QStringLiteral("articulop"));
        prices.append();
        prices.setValue(QStringLiteral("Proveedor"), QStringLiteral("P1"));
        prices.setValue(QStringLiteral("Compra"), purchase);
        prices.setValue(QStringLiteral("Dto"), discount);
        // recomputeCost returns true when it writes the cost, which it does on this row in insert
        // state.
        QVERIFY(ArticlePrices::recomputeCost(prices));
        prices.post();
        // A separate cursor on articulop reads the posted row back from the database.
        TableComponent stored(company().database(), QStringLiteral("articulop"));
        stored.open();
        QCOMPARE(stored.asFloat(QStringLiteral("Coste")), cost);
        QCOMPARE(stored.asString(QStringLiteral("Codigo")), QStringLiteral("A1"));
        // A row in browse state is not touched.
        QVERIFY(!ArticlePrices::recomputeCost(prices));
    }

    void stockKeys_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QList<double>>("expected");  // Stock, Entradas, Salidas
        // Each step starts from Stock 5, Entradas 3, Salidas 1. One in gives 6, 4, 1; one out
        // gives 4, 3, 2; reset zeroes all three.
        QTest::newRow("one in") << QStringLiteral("in") << QList<double>{6, 4, 1};
        QTest::newRow("one out") << QStringLiteral("out") << QList<double>{4, 3, 2};
        QTest::newRow("reset") << QStringLiteral("reset") << QList<double>{0, 0, 0};
    }
    void stockKeys()
    {
        QFETCH(QString, step);
        QFETCH(QList<double>, expected);
        // Stock 5 comes from addArticles; Entradas and Salidas are set by the edit and post just
        // below, before the step runs.
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 5.0}});
        TableComponent &articles = company().component(QStringLiteral("articulos"));
        articles.first();
        articles.edit();
        articles.setValue(QStringLiteral("Entradas"), 3);
        articles.setValue(QStringLiteral("Salidas"), 1);
        articles.post();
        if (step == QLatin1String("in"))
            ArticleStock::addUnit(articles);
        else if (step == QLatin1String("out"))
            ArticleStock::removeUnit(articles);
        else
            ArticleStock::reset(articles);
        QCOMPARE(stockOf(QStringLiteral("A1")), expected);
        // Every step leaves the shared component posted, in browse state.
        QCOMPARE(articles.state(), TableComponent::State::Browse);
    }

    void browseView_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("type");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QStringList>("shown");  // sorted
        const QStringList all = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                 QStringLiteral("A4"), QStringLiteral("A5")};
        // The order values 0, 1 and 2 are cast to ArticleBrowse::Order and, as the row names say,
        // stand for code, description and type.
        QTest::newRow("code") << 0 << 0.0 << QString() << false << all;
        // In stock keeps A3 (3) and A4 (0,5); A1 (0), A2 (empty) and A5 (-1) drop out.
        QTest::newRow("code, in stock") << 0 << 0.0 << QString() << true
                                        << QStringList{QStringLiteral("A3"), QStringLiteral("A4")};
        QTest::newRow("description, in stock") << 1 << 0.0 << QString() << true
                                               << QStringList{QStringLiteral("A3"), QStringLiteral("A4")};
        // A2 and A4 are the type 2 articles from addSampleArticles.
        QTest::newRow("type 2") << 2 << 2.0 << QString() << false
                                << QStringList{QStringLiteral("A2"), QStringLiteral("A4")};
        // A2's empty stock drops it, which leaves A4 as the only type 2 article in stock.
        QTest::newRow("type 2, in stock") << 2 << 2.0 << QString() << true << QStringList{QStringLiteral("A4")};
        QTest::newRow("type 0 is every type") << 2 << 0.0 << QString() << false << all;
        // P matches Puente (A2) and Perno (A5).
        QTest::newRow("letter P") << 1 << 0.0 << QStringLiteral("P") << false
                                  << QStringList{QStringLiteral("A2"), QStringLiteral("A5")};
        // C matches Corona (A1) and Carilla (A4), and only A4 has stock above 0.
        QTest::newRow("letter C, in stock") << 1 << 0.0 << QStringLiteral("C") << true
                                            << QStringList{QStringLiteral("A4")};
    }
    // Stock above 0 only: 0, negative and empty stock are hidden.
    void browseView()
    {
        QFETCH(int, order);
        QFETCH(double, type);
        QFETCH(QString, letter);
        QFETCH(bool, inStock);
        QFETCH(QStringList, shown);
        addSampleArticles();
        TableComponent &articles = company().component(QStringLiteral("articulos"));
        ArticleBrowse view;
        view.order = static_cast<ArticleBrowse::Order>(order);
        view.type = type;
        view.letter = letter;
        view.inStockOnly = inStock;
        // apply narrows the shared articulos component itself, and visibleCodes reads that
        // component.
        view.apply(articles);
        QCOMPARE(visibleCodes(articles), shown);
        // release lifts the narrowing; the count of five right after shows that nothing of the
        // view is left.
        ArticleBrowse::release(articles);
        QCOMPARE(visibleCodes(articles).size(), 5);
    }

    void lookups()
    {
        addSupplier(QStringLiteral("P1"), QStringLiteral("Dental Norte"));
        addType(3, QStringLiteral("Coronas"));
        Database &db = company().database();
        // supplier gives back the code as stored together with the name, or no value at all.
        const auto supplier = ArticleLookups::supplier(db, QStringLiteral("P1"));
        QVERIFY(supplier.has_value());
        QCOMPARE(supplier->code.toString(), QStringLiteral("P1"));
        QCOMPARE(supplier->name, QStringLiteral("Dental Norte"));
        QVERIFY(!ArticleLookups::supplier(db, QStringLiteral("P9")).has_value());
        // Like the unknown codes, an empty supplier code and type 0 give no value.
        QVERIFY(!ArticleLookups::supplier(db, QString()).has_value());
        QCOMPARE(ArticleLookups::articleType(db, 3)->name, QStringLiteral("Coronas"));
        QVERIFY(!ArticleLookups::articleType(db, 4).has_value());
        QVERIFY(!ArticleLookups::articleType(db, 0).has_value());
    }

    // ------------------------------------------------------ Tbrwarticulo --

    void inStockToggle()
    {
        addSampleArticles();
        std::unique_ptr<Tbrwarticulo> w(openLookup());
        QCOMPARE(w->windowTitle(), QStringLiteral("Artículos"));
        QCOMPARE(w->inStockAction()->text(), QStringLiteral("Solo articulos en stock"));
        // The action toggles: the first trigger narrows the list to A3 and A4, the second brings
        // back all five.
        w->inStockAction()->trigger();
        QCOMPARE(shownCodes(*w), (QStringList{QStringLiteral("A3"), QStringLiteral("A4")}));
        w->inStockAction()->trigger();
        QCOMPARE(shownCodes(*w).size(), 5);
        // Closing gives the shared component back without the condition.
        w->inStockAction()->trigger();
        w->close();
        QCOMPARE(visibleCodes(company().component(QStringLiteral("articulos"))).size(), 5);
    }

    void startOrder_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("codeOrder");
        QTest::addColumn<QString>("order");
        // Outside selection mode the list starts by code. In selection mode it starts by
        // description, unless SelectionValues asks for code order.
        QTest::newRow("normal") << false << false << QStringLiteral("Código");
        QTest::newRow("selection") << true << false << QStringLiteral("Descripción");
        QTest::newRow("selection, code order") << true << true << QStringLiteral("Código");
    }
    void startOrder()
    {
        QFETCH(bool, selection);
        QFETCH(bool, codeOrder);
        QFETCH(QString, order);
        SelectionValues::instance().setCodeOrder(codeOrder);
        // Built directly rather than through the registry, with the selection flag passed to the
        // constructor.
        Tbrwarticulo w(*m_lab->session, ListContexts::company(*m_lab->session), selection);
        QCOMPARE(w.orderSelector()->currentText(), order);
        // isVisibleTo is used because this window is never shown. The panel stays hidden while the
        // start order is not the type order.
        QVERIFY(!w.familyPanel()->isVisibleTo(&w));
    }

    // The "Familia" panel of the type order: "0" or nothing shows every
    // type; an unknown type is refused and keeps the focus; a known one
    // shows its name and its articles and sends the focus to the search box.
    void typePanel()
    {
        addSampleArticles();
        addType(2, QStringLiteral("Coronas"));
        std::unique_ptr<Tbrwarticulo> w(openLookup());
        // Order 2 is the type order: it shows the panel, with the code set to 0, every type.
        w->selectOrder(2);
        QVERIFY(w->familyPanel()->isVisible());
        QCOMPARE(w->typeCodeEdit()->text(), QStringLiteral("0"));

        // Focus goes to the code box first, so the check after the refusal can show that it stayed
        // there.
        w->typeCodeEdit()->setFocus();
        w->typeCodeEdit()->setText(QStringLiteral("7"));
        // leaveTypeCode returns false when it refuses a code, and the list still shows all five
        // articles.
        QVERIFY(!w->leaveTypeCode());
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Tipo articulo no válido"));
        QCOMPARE(QApplication::focusWidget(), w->typeCodeEdit());
        QCOMPARE(shownCodes(*w).size(), 5);

        w->typeCodeEdit()->setText(QStringLiteral("2"));
        QVERIFY(w->leaveTypeCode());
        QCOMPARE(w->typeNameLabel()->text(), QStringLiteral("Coronas"));
        QCOMPARE(shownCodes(*w), (QStringList{QStringLiteral("A2"), QStringLiteral("A4")}));
        QCOMPARE(QApplication::focusWidget(), w->searchBox());

        w->typeCodeEdit()->setText(QString());
        QVERIFY(w->leaveTypeCode());
        QVERIFY(w->typeNameLabel()->text().isEmpty());
        QCOMPARE(shownCodes(*w).size(), 5);
        // The prompt count is taken here, so the check below can show that leaving the type order
        // raises no message.
        const int prompts = int(m_lab->prompts.prompts().size());

        // Another order hides the panel.
        w->selectOrder(1);
        QVERIFY(!w->familyPanel()->isVisible());
        QCOMPARE(int(m_lab->prompts.prompts().size()), prompts);
        w->close();
    }

    // A letter tab switches to the description order and shows the
    // descriptions from the letter to the letter + "zzz"; "*" shows all.
    void letterTabs()
    {
        addSampleArticles();
        std::unique_ptr<Tbrwarticulo> w(openLookup());
        int p = -1;
        // The P tab is found by its text; of the tab positions, the checks only fix tab 0, "*".
        for (int i = 0; i < w->letterTabs()->count(); ++i) {
            if (w->letterTabs()->tabText(i) == QLatin1String("P"))
                p = i;
        }
        QCOMPARE(w->letterTabs()->tabText(0), QStringLiteral("*"));
        w->chooseLetter(p);
        QCOMPARE(w->orderSelector()->currentText(), QStringLiteral("Descripción"));
        // Column 1's title takes the order colour once the description order is on.
        QCOMPARE(w->titleColor(1), Twndbrowers::orderTitleColor());
        QCOMPARE(shownCodes(*w), (QStringList{QStringLiteral("A2"), QStringLiteral("A5")}));
        w->chooseLetter(0);
        QCOMPARE(shownCodes(*w).size(), 5);
        w->close();
    }

    void stockKeysInTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");  // -1: no question
        QTest::addColumn<QList<double>>("expected");  // Stock, Entradas, Salidas
        // Starting from Stock 5, with Entradas and Salidas left unset by addArticles: + gives 6,
        // 1, 0 and - gives 4, 0, 1.
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << -1 << QList<double>{6, 1, 0};
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << -1 << QList<double>{4, 0, 1};
        // * asks first: No leaves 5, 0, 0 and Yes zeroes all three.
        QTest::newRow("keypad * answered No") << int(Qt::Key_Asterisk) << int(Answer::No) << QList<double>{5, 0, 0};
        QTest::newRow("keypad * answered Yes") << int(Qt::Key_Asterisk) << int(Answer::Yes) << QList<double>{0, 0, 0};
    }
    void stockKeysInTheGrid()
    {
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(QList<double>, expected);
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 5.0}});
        std::unique_ptr<Tbrwarticulo> w(openLookup());
        // The answer is queued before the key, because the question is asked while keyClick runs.
        if (answer >= 0)
            m_lab->prompts.queueAnswer(static_cast<Answer>(answer));
        // Sent with KeypadModifier, as a keypad key.
        QTest::keyClick(w->grid(), Qt::Key(key), Qt::KeypadModifier);
        QCOMPARE(stockOf(QStringLiteral("A1")), expected);
        if (answer >= 0) {
            const ScriptedPromptService::Prompt &p = m_lab->prompts.last();
            QCOMPARE(p.caption, QStringLiteral("Atención"));
            QCOMPARE(p.text, QStringLiteral("¿ Seguro que quiere re-inicializar a cero el stock y las entradas ?"));
            QCOMPARE(p.buttons, PromptService::Buttons::YesNo);
        } else {
            QVERIFY(m_lab->prompts.prompts().isEmpty());
        }
        // The grid shows the stored stock.
        QCOMPARE(w->model().data(w->model().index(0, 3)).toString(),
                 Record::plainText(FieldType::Float, expected.at(0)));
        w->close();
    }

    // Enter in selection mode hands the code back.
    void choosingAnArticle()
    {
        addSampleArticles();
        // Picker::pick hands the window it builds to this hook, which plays the user. A QVERIFY
        // failure inside the lambda returns from the lambda only.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrwarticulo *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            // Searching for Puente puts A2 under the cursor, and Return picks it.
            list->search(QStringLiteral("Puente"));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwarticulo"), SelectionValues::Kind::Article));
        QCOMPARE(SelectionValues::instance().text(SelectionValues::Kind::Article), QStringLiteral("A2"));
    }

    // ------------------------------------------------ Tbrwmateriales, editor --

    void articlesGridChoosesCodeAndDescription()
    {
        addSampleArticles();
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            QCOMPARE(list->windowTitle(), QStringLiteral("Trabajos"));
            list->show();
            // Row 2 must hold A3, Inlay. This pick gives back both the code and the name.
            list->grid()->setCurrentIndex(list->model().index(2, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwmateriales"), SelectionValues::Kind::Article));
        QCOMPARE(SelectionValues::instance().text(SelectionValues::Kind::Article), QStringLiteral("A3"));
        QCOMPARE(SelectionValues::instance().name(SelectionValues::Kind::Article), QStringLiteral("Inlay"));
    }

    // The column rules of the supplier prices: an unknown supplier is
    // refused and its code kept; a known one shows its name; leaving
    // "Precio compra" posts the row with its cost and opens a new one;
    // changing "Dto" recomputes the cost.
    void supplierPriceGrid()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        addSupplier(QStringLiteral("P1"), QStringLiteral("Dental Norte"));
        runEditorOnFirstArticle([this](Tarticulodlg &editor) {
            SupplierPriceGrid *grid = editor.priceGrid();
            // rows is the grid's model; cell() and text() below are bound to the index of the
            // newly appended row.
            DetailRowsModel &rows = grid->rows();
            QCOMPARE(editor.pages()->tabText(2), QStringLiteral(" Comparativa precios proveedores "));
            QVERIFY(editor.pages()->isTabEnabled(2));
            editor.pages()->setCurrentIndex(2);
            // appendRow opens a new row in insert state at the end, so its index is rowCount - 1.
            QVERIFY(grid->appendRow());
            const int row = rows.rowCount() - 1;
            const auto cell = [&rows, row](int column) { return rows.index(row, column); };
            const auto text = [&rows, row](int column) { return rows.data(rows.index(row, column)).toString(); };

            // No supplier yet: the cursor goes back to the supplier column.
            grid->setCurrentIndex(cell(SupplierPriceGrid::PurchaseColumn));
            QCOMPARE(grid->currentIndex().column(), int(SupplierPriceGrid::SupplierColumn));

            // setData only writes the code. The supplier is checked when the cursor leaves its
            // column, on the next setCurrentIndex.
            QVERIFY(rows.setData(cell(SupplierPriceGrid::SupplierColumn), QStringLiteral("P9")));
            // Moving to the reference column runs the check: P9 is refused with an error prompt,
            // the cursor goes back and the typed code stays.
            grid->setCurrentIndex(cell(SupplierPriceGrid::ReferenceColumn));
            const ScriptedPromptService::Prompt error = m_lab->prompts.last();
            QCOMPARE(error.caption, QStringLiteral("Error"));
            QCOMPARE(error.text, QStringLiteral("Código no válido"));
            QCOMPARE(error.icon, PromptService::Icon::Error);
            QCOMPARE(grid->currentIndex(), cell(SupplierPriceGrid::SupplierColumn));
            QCOMPARE(text(SupplierPriceGrid::SupplierColumn), QStringLiteral("P9"));

            // With P1 the same move passes and fills the name column.
            QVERIFY(rows.setData(cell(SupplierPriceGrid::SupplierColumn), QStringLiteral("P1")));
            grid->setCurrentIndex(cell(SupplierPriceGrid::ReferenceColumn));
            QCOMPARE(text(SupplierPriceGrid::NameColumn), QStringLiteral("Dental Norte"));
            grid->setCurrentIndex(cell(SupplierPriceGrid::DiscountColumn));
            // The discount is set before the purchase price, and the cost stays 0 until the
            // purchase column is left.
            QVERIFY(rows.setData(cell(SupplierPriceGrid::DiscountColumn), QStringLiteral("10")));
            grid->setCurrentIndex(cell(SupplierPriceGrid::PurchaseColumn));
            QCOMPARE(text(SupplierPriceGrid::CostColumn), QStringLiteral("0"));
            QVERIFY(rows.setData(cell(SupplierPriceGrid::PurchaseColumn), QStringLiteral("80")));
            // Leaving the purchase column posts the row with the cost 80 - 8 = 72, opens a new row
            // below and puts the cursor in its supplier column.
            grid->setCurrentIndex(cell(SupplierPriceGrid::DiscountColumn));

            QCOMPARE(text(SupplierPriceGrid::CostColumn), QStringLiteral("72"));
            QVERIFY(rows.isInserting());
            QCOMPARE(grid->currentIndex(), rows.index(row + 1, SupplierPriceGrid::SupplierColumn));
            // storedCost reads the database, so the posted 72 is already there while the editor is
            // still open.
            QCOMPARE(storedCost(), 72.0);

            // Going up from the empty new row in the same column drops it
            // without a word.
            const qsizetype prompts = m_lab->prompts.prompts().size();
            // cell() still points at the posted row, so this is moving up from the new row, in the
            // supplier column.
            grid->setCurrentIndex(cell(SupplierPriceGrid::SupplierColumn));
            QCOMPARE(rows.rowCount(), row + 1);
            QVERIFY(!rows.isInserting());
            QCOMPARE(m_lab->prompts.prompts().size(), prompts);

            // The name column is skipped going right; "Coste final" sends
            // the cursor to the first column.
            QVERIFY(rows.setData(cell(SupplierPriceGrid::DiscountColumn), QStringLiteral("50")));
            grid->setCurrentIndex(cell(SupplierPriceGrid::NameColumn));
            QCOMPARE(grid->currentIndex(), cell(SupplierPriceGrid::ReferenceColumn));
            QCOMPARE(text(SupplierPriceGrid::CostColumn), QStringLiteral("40"));
            grid->setCurrentIndex(cell(SupplierPriceGrid::CostColumn));
            QCOMPARE(grid->currentIndex(), cell(SupplierPriceGrid::SupplierColumn));
            // Cancelling the editor drops the line's change.
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor.cancelButton()->click();
        });
        // The 72 posted earlier is still stored; the 50% change made afterwards is not.
        QCOMPARE(storedCost(), 72.0);
    }

    void leavingThePriceGridDropsTheLine()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        addSupplier(QStringLiteral("P1"), QStringLiteral("Dental Norte"));
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            editor.pages()->setCurrentIndex(2);
            SupplierPriceGrid *grid = editor.priceGrid();
            // Focus has to be on the grid first, so that focusing the edit counts as leaving it.
            grid->setFocus();
            QVERIFY(grid->appendRow());
            QVERIFY(grid->rows().setData(grid->rows().index(0, 0), QStringLiteral("P1")));
            // Focusing another field leaves the grid, and the half-filled row is dropped instead
            // of posted.
            editor.edit(QStringLiteral("Descripcion"))->setFocus();
            QCOMPARE(grid->rows().rowCount(), 0);
            editor.okButton()->click();
        });
        // -1 means articulop is empty, even after "Aceptar".
        QCOMPARE(storedCost(), -1.0);
    }

    // Down then Insert on an empty grid, or "Añadir" twice, leave one blank
    // new row; neither "Aceptar" nor "Cancelar" stores a blank row.
    void blankRowsAreNeverStored_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("accept");
        for (const bool accept : {true, false}) {
            const char *how = accept ? "Aceptar" : "Cancelar";
            // Page 2 is the supplier-price grid over articulop; page 1 is the material grid over
            // lotesa.
            QTest::addRow("prices, %s", how) << 2 << QStringLiteral("articulop") << accept;
            QTest::addRow("materials, %s", how) << 1 << QStringLiteral("lotesa") << accept;
        }
    }
    void blankRowsAreNeverStored()
    {
        QFETCH(int, page);
        QFETCH(QString, table);
        QFETCH(bool, accept);
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            editor.pages()->setCurrentIndex(page);
            // The cast gives the conditional a single type, so the same keys and checks run on
            // both grids through DetailGrid.
            DetailGrid *grid = page == 2 ? static_cast<DetailGrid *>(editor.priceGrid()) : editor.materialGrid();
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Insert);
            QTest::keyClick(grid, Qt::Key_Insert);
            QCOMPARE(grid->rows().rowCount(), 1);
            QCOMPARE(grid->rows().editingRow(), 0);
            if (accept)
                editor.okButton()->click();
            else
                editor.cancelButton()->click();
            // Both buttons close the editor, and the count of zero below holds either way.
            QVERIFY(!editor.isVisible());
        });
        TableComponent stored(company().database(), table);
        stored.open();
        QCOMPARE(stored.recordCount(), qint64(0));
    }

    void deletingAPriceLineAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Yes") << int(Answer::Yes) << false;
        QTest::newRow("No") << int(Answer::No) << true;
    }
    void deletingAPriceLineAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        TableComponent &prices = company().component(QStringLiteral("articulop"));
        // One price row is posted before the editor opens, so the grid starts with one line.
        prices.append();
        prices.setValue(QStringLiteral("Proveedor"), QStringLiteral("P1"));
        prices.post();
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            SupplierPriceGrid *grid = editor.priceGrid();
            // Cursor on that line, in column 2, so the delete applies to it.
            grid->setCurrentIndex(grid->rows().index(0, 2));
            m_lab->prompts.queueAnswer(static_cast<Answer>(answer));
            // The delete asks first, and the queued answer decides whether the line goes.
            editor.button(QStringLiteral("Suprimir linea en curso"))->click();
            QCOMPARE(m_lab->prompts.last().text, QStringLiteral(" ¿ Desea borrar registro en curso ?"));
            QCOMPARE(grid->rows().rowCount(), kept ? 1 : 0);
            editor.cancelButton()->click();
        });
        TableComponent stored(company().database(), QStringLiteral("articulop"));
        stored.open();
        // Cancelling the editor does not bring the line back: after a Yes, articulop is empty.
        QCOMPARE(stored.isEmpty(), !kept);
    }

    // The supplier and type boxes: the pickers (a stand-in suppliers'
    // window), the look-ups on leaving, and their messages.
    void supplierAndTypeOfTheArticle()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        addSupplier(QStringLiteral("P1"), QStringLiteral("Dental Norte"));
        addType(2, QStringLiteral("Coronas"));
        // Tbrwprov is registered as a plain widget that records the selection flag. The hook can
        // then tell whether the editor opened it in selection mode.
        WindowRegistry::registerKind(QStringLiteral("Tbrwprov"), [](CompanySession &, QWidget *) -> QWidget * {
            auto *w = new QWidget;
            w->setProperty("selection", SelectionValues::instance().takeSelectionFlag());
            return w;
        });
        bool pickedInSelectionMode = false;
        // The hook plays the user of the suppliers' list: it chooses P1 and closes the window.
        Picker::setHook([&](QWidget &window) {
            pickedInSelectionMode = window.property("selection").toBool();
            SelectionValues::instance().choose(SelectionValues::Kind::Supplier, QStringLiteral("P1"));
            window.close();
        });
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            QPushButton *find = editor.button(QStringLiteral("Buscar proveedor"));
            QVERIFY(find->isEnabled());
            // F2 in the supplier box opens the picker.
            QTest::keyClick(editor.edit(QStringLiteral("Proveedor")), Qt::Key_F2);
            QVERIFY(pickedInSelectionMode);
            QCOMPARE(editor.edit(QStringLiteral("Proveedor"))->text(), QStringLiteral("P1"));
            QCOMPARE(editor.supplierName()->text(), QStringLiteral("Dental Norte"));

            editor.edit(QStringLiteral("Proveedor"))->setText(QStringLiteral("P7"));
            // leaveSupplier returns false for an unknown code and prompts.
            QVERIFY(!editor.leaveSupplier());
            QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Proveedor no existe"));
            editor.edit(QStringLiteral("Tipoarticulo"))->setText(QStringLiteral("9"));
            QVERIFY(!editor.leaveType());
            QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Tipo de artículo no existe"));
            editor.edit(QStringLiteral("Tipoarticulo"))->setText(QStringLiteral("2"));
            QVERIFY(editor.leaveType());
            QCOMPARE(editor.typeName()->text(), QStringLiteral("Coronas"));
            editor.edit(QStringLiteral("Proveedor"))->setText(QStringLiteral("P1"));
            // textEdited is emitted by hand because setText does not emit it; the stored P1
            // checked below depends on this edit.
            Q_EMIT editor.edit(QStringLiteral("Proveedor"))->textEdited(QStringLiteral("P1"));
            editor.okButton()->click();
        });
        // Unregistered here, so later tests never get this plain widget under the Tbrwprov kind.
        WindowRegistry::unregisterKind(QStringLiteral("Tbrwprov"));
        TableComponent stored(company().database(), QStringLiteral("articulos"));
        stored.open();
        QCOMPARE(stored.asString(QStringLiteral("Proveedor")), QStringLiteral("P1"));
    }

    // The material picker fills the line from the material catalogue.
    void materialPicker()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        // Material 4 in lotes; the picker returns this code, and the line must copy its fields.
        TableComponent &catalogue = company().component(QStringLiteral("lotes"));
        catalogue.append();
        catalogue.setValue(QStringLiteral("Codigo"), 4);
        catalogue.setValue(QStringLiteral("Descripcion"), QStringLiteral("Disilicato"));
        catalogue.setValue(QStringLiteral("Marca"), QStringLiteral("Ivoclar"));
        catalogue.setValue(QStringLiteral("Lote"), QStringLiteral("L-22"));
        catalogue.setValue(QStringLiteral("Proveedor"), 3);
        catalogue.post();
        // Tbrwclotes is registered as an empty widget whose only job is to consume the selection
        // flag.
        WindowRegistry::registerKind(QStringLiteral("Tbrwclotes"), [](CompanySession &, QWidget *) -> QWidget * {
            SelectionValues::instance().takeSelectionFlag();
            return new QWidget;
        });
        Picker::setHook([](QWidget &window) {
            SelectionValues::instance().choose(SelectionValues::Kind::Material, 4);
            window.close();
        });
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            QVERIFY(editor.button(QStringLiteral("..."))->isEnabled());
            // The "..." button opens the picker; with material 4 chosen, "Aceptar" posts the line
            // into lotesa.
            editor.button(QStringLiteral("..."))->click();
            editor.okButton()->click();
        });
        WindowRegistry::unregisterKind(QStringLiteral("Tbrwclotes"));
        TableComponent stored(company().database(), QStringLiteral("lotesa"));
        stored.open();
        // Codigoa ties the line to article A1.
        QCOMPARE(stored.asString(QStringLiteral("Codigoa")), QStringLiteral("A1"));
        QCOMPARE(stored.asFloat(QStringLiteral("Codigo")), 4.0);
        QCOMPARE(stored.asString(QStringLiteral("Descripcion")), QStringLiteral("Disilicato"));
        QCOMPARE(stored.asString(QStringLiteral("Marca")), QStringLiteral("Ivoclar"));
        QCOMPARE(stored.asString(QStringLiteral("Lote")), QStringLiteral("L-22"));
        QCOMPARE(stored.asFloat(QStringLiteral("Proveedor")), 3.0);
    }

    // "Añadir lote nuevo en tabla de lotes": the material editor over a new
    // material with the last code + 1; given up, it leaves nothing.
    void newMaterialInTheCatalogue()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        TableComponent &catalogue = company().component(QStringLiteral("lotes"));
        catalogue.append();
        catalogue.setValue(QStringLiteral("Codigo"), 7);
        catalogue.post();
        double proposed = 0;
        QString kind;
        // m_otherDialog receives every dialog opened from the article editor, other than the
        // editor itself.
        m_otherDialog = [&](QDialog &d) {
            kind = d.objectName();
            // The editor works on a cursor of its own over the catalogue.
            auto *editor = qobject_cast<Tdlglotes *>(&d);
            const TableComponent *material = editor ? &editor->table() : nullptr;
            // proposed becomes -1 unless the dialog is a Tdlglotes whose table is a cursor other
            // than the shared catalogue and is in insert state.
            proposed = material && material != &catalogue && material->state() == TableComponent::State::Insert
                ? material->asFloat(QStringLiteral("Codigo"))
                : -1;
            // Rejected, which gives up the new material.
            d.reject();
            return d.result();
        };
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            editor.button(QStringLiteral("Añadir lote nuevo en tabla de lotes"))->click();
            editor.cancelButton()->click();
        });
        QCOMPARE(kind, QStringLiteral("Tdlglotes"));
        // The last code is 7, so the proposed code is 8.
        QCOMPARE(proposed, 8.0);
        // The shared catalogue is untouched: it is still in browse state, and 7 is still its last
        // code.
        QCOMPARE(catalogue.state(), TableComponent::State::Browse);
        QCOMPARE(catalogue.lastValue(QStringLiteral("Codigo")).toDouble(), 7.0);
    }

    // Enter in a cell editor writes the cell and moves to the next column;
    // moving to another row posts the line.
    void materialLinesTypedInTheGrid()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            editor.pages()->setCurrentIndex(1);
            DetailGrid *grid = editor.materialGrid();
            // "Añadir" on the materials page opens row 0, with the cursor in column 0.
            editor.button(QStringLiteral("Añadir"))->click();
            QCOMPARE(grid->currentIndex(), grid->rows().index(0, 0));
            grid->setCurrentIndex(grid->rows().index(0, 1));
            // Opens the cell editor; findChild looks for its QLineEdit under the viewport.
            grid->edit(grid->currentIndex());
            auto *cell = grid->viewport()->findChild<QLineEdit *>();
            QVERIFY(cell);
            QTest::keyClicks(cell, QStringLiteral("Zirconio"));
            QTest::keyClick(cell, Qt::Key_Return);
            // QTRY_COMPARE waits, because the move to the next column may only happen after the
            // key event has returned.
            QTRY_COMPARE(grid->currentIndex().column(), 2);
            QCOMPARE(grid->rows().data(grid->rows().index(0, 1)).toString(), QStringLiteral("Zirconio"));
            // A second "Añadir" gives two rows, with the new one, row 1, being edited.
            editor.button(QStringLiteral("Añadir"))->click();
            QCOMPARE(grid->rows().rowCount(), 2);
            QCOMPARE(grid->rows().editingRow(), 1);
            editor.cancelButton()->click();
        });
        TableComponent stored(company().database(), QStringLiteral("lotesa"));
        stored.open();
        // Zirconio is stored even though the editor was cancelled, because the line was already
        // posted; next() failing shows it is the only line.
        QCOMPARE(stored.asString(QStringLiteral("Descripcion")), QStringLiteral("Zirconio"));
        QVERIFY(!stored.next());
    }

    // A new article saved without a code is refused with "Codigo no
    // válido"; the editor stays open with the focus on the code and
    // nothing is stored.
    void emptyCodeKeepsTheEditorOpen()
    {
        std::unique_ptr<Tbrw2007> w(openGrid(QStringLiteral("Tbrwmateriales")));
        bool stayedOpen = false;
        // Any dialog other than the article editor is rejected at once.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tarticulodlg *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            QApplication::setActiveWindow(&d);
            editor->edit(QStringLiteral("Descripcion"))->setText(QStringLiteral("Corona sin código"));
            editor->edit(QStringLiteral("Descripcion"))->setFocus();
            // "Aceptar" without a code.
            editor->okButton()->click();
            // Checked inside the hook, while the dialog is still up.
            stayedOpen = d.isVisible() && d.focusWidget() == editor->edit(QStringLiteral("Codigo"))
                && editor->table().state() == TableComponent::State::Insert;
            // Cancelling asks to confirm; the queued Yes closes the editor.
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor->cancelButton()->click();
            return d.result();
        });
        // addRecord opens the editor over a new row, through the hook.
        w->addRecord();
        QVERIFY(stayedOpen);
        // The first prompt is the refusal; the cancel question comes after it.
        QCOMPARE(m_lab->prompts.prompts().first().caption, QStringLiteral("Error"));
        QCOMPARE(m_lab->prompts.prompts().first().text, QStringLiteral("Codigo no válido"));
        QCOMPARE(company().database().scalar(QStringLiteral("SELECT count(*) FROM articulos")).toInt(), 0);
        w->close();
    }

    // Entering the materials page with a new article stores the article, so
    // that its lines have an article; "Aceptar" keeps both, "Cancelar" asks
    // and removes both. Without a code the page is refused: back to the
    // code, nothing stored.
    void newArticleTakesMaterials_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("articles");
        QTest::addColumn<int>("materials");
        QTest::addColumn<QStringList>("prompts");
        // Prompts are compared as caption|text; this one is the question asked on cancel.
        const QString question = QStringLiteral("Atención| ¿ Cancelar edición en curso ?");
        QTest::newRow("accepted") << QStringLiteral("C9") << true << 1 << 1 << QStringList();
        QTest::newRow("cancelled") << QStringLiteral("C9") << false << 0 << 0 << QStringList{question};
        // Without a code, the page change raises the error first, and the cancel question follows.
        QTest::newRow("no code") << QString() << false << 0 << 0
                                 << QStringList{QStringLiteral("Error|Codigo no válido"), question};
    }
    void newArticleTakesMaterials()
    {
        QFETCH(QString, code);
        QFETCH(bool, accept);
        QFETCH(int, articles);
        QFETCH(int, materials);
        QFETCH(QStringList, prompts);
        std::unique_ptr<Tbrw2007> w(openGrid(QStringLiteral("Tbrwmateriales")));
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tarticulodlg *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            QApplication::setActiveWindow(&d);
            editor->edit(QStringLiteral("Codigo"))->setText(code);
            editor->edit(QStringLiteral("Descripcion"))->setText(QStringLiteral("Corona nueva"));
            // Moving to page 1 with a code stores the article. Without one, the move is refused
            // and the editor stays on page 0.
            editor->pages()->setCurrentIndex(1);
            if (code.isEmpty()) {
                // The checks run in a lambda because QCOMPARE returns from the function it is in,
                // and this hook must return an int.
                [&] {
                    QCOMPARE(editor->pages()->currentIndex(), 0);
                    QCOMPARE(d.focusWidget(), editor->edit(QStringLiteral("Codigo")));
                }();
            } else {
                editor->button(QStringLiteral("Añadir"))->click();
                DetailGrid *grid = editor->materialGrid();
                grid->rows().setData(grid->rows().index(0, 1), QStringLiteral("Zirconio"));
                // Moving to column 2 ends the edit of the description cell.
                grid->setCurrentIndex(grid->rows().index(0, 2));
            }
            // Yes is queued in every row. It answers the cancel question; in the accepted row
            // nothing asks, so it goes unused.
            m_lab->prompts.queueAnswer(Answer::Yes);
            if (accept)
                editor->okButton()->click();
            else
                editor->cancelButton()->click();
            return d.result();
        });
        w->addRecord();
        ModalRunner::setHook({});
        QStringList texts;
        for (const ScriptedPromptService::Prompt &p : m_lab->prompts.prompts())
            texts.append(p.caption + QLatin1Char('|') + p.text);
        QCOMPARE(texts, prompts);
        // An accepted article keeps 1 article and 1 line. A cancelled one removes both, though
        // both were stored when the page was entered.
        QCOMPARE(company().database().scalar(QStringLiteral("SELECT count(*) FROM articulos")).toInt(), articles);
        QCOMPARE(company().database().scalar(QStringLiteral("SELECT count(*) FROM lotesa")).toInt(), materials);
        w->close();
    }

    // A supplier's text code typed in another case than stored is found,
    // by the editor's look-up as by the price grid's, and the code is
    // stored as the supplier has it.
    void supplierCodeInAnotherCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // empty: no such supplier
        QTest::newRow("as stored") << QStringLiteral("P01") << QStringLiteral("P01");
        QTest::newRow("lower case") << QStringLiteral("p01") << QStringLiteral("P01");
        // Case is ignored and blanks are trimmed: " aB-3 " finds Ab-3.
        QTest::newRow("mixed case, blanks around") << QStringLiteral(" aB-3 ") << QStringLiteral("Ab-3");
        QTest::newRow("another code") << QStringLiteral("p02") << QString();
    }
    void supplierCodeInAnotherCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 1.0}});
        addSupplier(QStringLiteral("P01"), QStringLiteral("Dental Norte"));
        addSupplier(QStringLiteral("Ab-3"), QStringLiteral("Abasto"));

        const std::optional<ArticleLookups::Found> direct = ArticleLookups::supplier(company().database(), typed);
        QCOMPARE(direct.has_value(), !found.isEmpty());
        if (direct)
            QCOMPARE(direct->code.toString(), found);

        runEditorOnFirstArticle([&](Tarticulodlg &editor) {
            QLineEdit *box = editor.edit(QStringLiteral("Proveedor"));
            box->setText(typed);
            // On success, leaveSupplier replaces the box text with the code as the supplier has
            // it.
            QCOMPARE(editor.leaveSupplier(), !found.isEmpty());
            if (found.isEmpty()) {
                QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Proveedor no existe"));
                // An unknown code: the editor is cancelled with Yes, and the stored Proveedor is
                // then expected to be empty.
                m_lab->prompts.queueAnswer(Answer::Yes);
                editor.cancelButton()->click();
                return;
            }
            QCOMPARE(box->text(), found);
            editor.okButton()->click();
        });
        TableComponent stored(company().database(), QStringLiteral("articulos"));
        stored.open();
        QCOMPARE(stored.asString(QStringLiteral("Proveedor")), found);
    }

    // Without the windows they open, the pickers stay disabled; a new
    // article has no lines yet, and its pages of lines are open to it.
    void newArticle()
    {
        std::unique_ptr<Tbrw2007> w(openGrid(QStringLiteral("Tbrwmateriales")));
        bool checked = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tarticulodlg *>(&d);
            d.show();
            // Every condition is checked inside the hook, while the editor exists. The supplier
            // finder must be disabled while the type finder is enabled.
            checked = editor && editor->windowTitle() == QStringLiteral("Trabajos")
                && !editor->button(QStringLiteral("Buscar proveedor"))->isEnabled()
                && editor->button(QStringLiteral("Buscar tipo artículo"))->isEnabled()
                && editor->pages()->isTabEnabled(1) && editor->pages()->isTabEnabled(2)
                && editor->materialGrid()->rows().rowCount() == 0 && editor->priceGrid()->rows().rowCount() == 0
                && d.focusWidget() == editor->edit(QStringLiteral("Codigo"));
            editor->cancelButton()->click();
            return d.result();
        });
        w->addRecord();
        QVERIFY(checked);
        // The grid stays empty, so the cancelled new article left no row.
        QCOMPARE(w->model().rowCount(), 0);
        w->close();
    }

    // ------------------------------------------------------ article types --

    // "Añadir" proposes the last code + 1; deleting logs "tipoasrti.DB".
    void articleTypes()
    {
        std::unique_ptr<Tbrw2007> w(openGrid(QStringLiteral("Tbrwtipoart")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Tipos de artículos"));
        QList<double> codes;
        // Each editor records the code it starts with, gets a name and is accepted.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Ttipoartidlg *>(&d);
            d.show();
            codes.append(editor->table().asFloat(QStringLiteral("Codigo")));
            editor->nameEdit()->setText(QStringLiteral("Tipo"));
            // Emitted by hand, as setText does not emit textEdited.
            Q_EMIT editor->nameEdit()->textEdited(QStringLiteral("Tipo"));
            editor->okButton()->click();
            return d.result();
        });
        w->addRecord();
        w->addRecord();
        // The first code on an empty table is 1, and the next is the last code + 1, which is 2.
        QCOMPARE(codes, (QList<double>{1, 2}));

        // Row 0 holds code 1, deleted after a Yes; the log's last row must name the table as
        // shown.
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        m_lab->prompts.queueAnswer(Answer::Yes);
        w->deleteRecord();
        TableComponent &log = company().component(QStringLiteral("log"));
        // refresh comes before last so the cursor sees the row the delete just wrote.
        log.refresh();
        log.last();
        QCOMPARE(log.asString(QStringLiteral("Tabla")), QStringLiteral("tipoasrti.DB"));

        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            list->show();
            list->grid()->setCurrentIndex(list->model().index(0, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // Only code 2 is left, so picking row 0 returns it.
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwtipoart"), SelectionValues::Kind::ArticleType));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::ArticleType), 2.0);
        w->close();
    }

private:
    Tdm1 &company() { return *m_lab->session->company(); }

    // Each article is appended and posted on the shared component, which is left on its first row
    // for the tests that edit it next.
    void addArticles(const QList<Article> &list)
    {
        TableComponent &articles = company().component(QStringLiteral("articulos"));
        for (const Article &a : list) {
            articles.append();
            articles.setValue(QStringLiteral("Codigo"), a.code);
            articles.setValue(QStringLiteral("Descripcion"), a.description);
            articles.setValue(QStringLiteral("Stock"), a.stock);
            articles.setValue(QStringLiteral("Tipoarticulo"), a.type);
            articles.post();
        }
        articles.first();
    }
    // Stock 0, empty, 3, 0,5, -1; types 1 and 2.
    void addSampleArticles()
    {
        addArticles({{QStringLiteral("A1"), QStringLiteral("Corona"), 0.0, 1},
                     {QStringLiteral("A2"), QStringLiteral("Puente"), QVariant(), 2},
                     {QStringLiteral("A3"), QStringLiteral("Inlay"), 3.0, 1},
                     {QStringLiteral("A4"), QStringLiteral("Carilla"), 0.5, 2},
                     {QStringLiteral("A5"), QStringLiteral("Perno"), -1.0, 1}});
    }
    void addSupplier(const QString &code, const QString &name)
    {
        TableComponent &suppliers = company().component(QStringLiteral("proveedores"));
        suppliers.append();
        suppliers.setValue(QStringLiteral("Codigo"), code);
        suppliers.setValue(QStringLiteral("Nombre"), name);
        suppliers.post();
    }
    void addType(double code, const QString &name)
    {
        TableComponent &types = company().component(QStringLiteral("tipoarti"));
        types.append();
        types.setValue(QStringLiteral("Codigo"), code);
        types.setValue(QStringLiteral("Descripcion"), name);
        types.post();
    }

    // Returns an empty list when the code is absent, so any comparison with an expected list
    // fails.
    QList<double> stockOf(const QString &code)
    {
        TableComponent view(company().database(), QStringLiteral("articulos"));
        view.open();
        if (!view.findKey({code}))
            return {};
        return {view.asFloat(QStringLiteral("Stock")), view.asFloat(QStringLiteral("Entradas")),
                view.asFloat(QStringLiteral("Salidas"))};
    }
    // -1 stands for an empty articulop; otherwise the value is the cost of the row the new cursor
    // opens on.
    double storedCost()
    {
        TableComponent view(company().database(), QStringLiteral("articulop"));
        view.open();
        return view.isEmpty() ? -1 : view.asFloat(QStringLiteral("Coste"));
    }

    // fetchAfter(nullptr, 100) reads up to 100 rows from the start, under whatever narrowing the
    // component has. Sorting makes the check independent of order.
    static QStringList visibleCodes(TableComponent &table)
    {
        QStringList codes;
        for (const Record &r : table.fetchAfter(nullptr, 100))
            codes.append(r.asString(QStringLiteral("Codigo")));
        codes.sort();
        return codes;
    }
    // Column 0 of the window's model, sorted like visibleCodes.
    static QStringList shownCodes(Tbrwarticulo &w)
    {
        QStringList codes;
        for (int row = 0; row < w.model().rowCount(); ++row)
            codes.append(w.model().data(w.model().index(row, 0)).toString());
        codes.sort();
        return codes;
    }

    Tbrwarticulo *openLookup()
    {
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwarticulo"))(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrwarticulo *>(w);
        // Closing must not delete the window, because the caller's unique_ptr owns it. Activating
        // it lets key clicks and focus checks work.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        QApplication::setActiveWindow(list);
        return list;
    }
    Tbrw2007 *openGrid(const QString &kind)
    {
        QWidget *w = WindowRegistry::factory(kind)(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        // Not deleted on close, for the same unique_ptr ownership; unlike openLookup, it is not
        // activated.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }
    // "Modificar" on the first article of "Trabajos", the editor worked by
    // `work`, which must close it.
    void runEditorOnFirstArticle(const std::function<void(Tarticulodlg &)> &work)
    {
        std::unique_ptr<Tbrw2007> w(openGrid(QStringLiteral("Tbrwmateriales")));
        bool ran = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tarticulodlg *>(&d);
            // Dialogs other than the editor go to m_otherDialog when one is set, and are rejected
            // otherwise.
            if (!editor)
                return m_otherDialog ? m_otherDialog(d) : int(QDialog::Rejected);
            d.show();
            QApplication::setActiveWindow(&d);
            ran = true;
            work(*editor);
            return d.result();
        });
        // modifyRecord opens the editor on row 0, which is A1 in the tests that use this helper.
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        w->modifyRecord();
        // Fails when the editor never opened, for instance when the grid had no row to modify.
        QVERIFY(ran);
        w->close();
    }

    // Has to outlive every test, since initTestCase points MOLVAR_WORK_DIR at it.
    QTemporaryDir m_work;
    // Rebuilt in init() and reset in cleanup(), so each test has its own company and session.
    std::unique_ptr<ShellTestLab> m_lab;
    // The dialogs the article editor opens, in runEditorOnFirstArticle().
    std::function<int(QDialog &)> m_otherDialog;
};

QTEST_MAIN(TestArticles)
#include "tst_articles.moc"

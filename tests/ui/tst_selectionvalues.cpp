// The shared values of the selection protocol: the flag a list window takes
// over, the code-order flag and the chosen value of every kind of record.

#include "selectionvalues.h"

#include <QtTest>

using namespace molvar;
using Kind = SelectionValues::Kind;

// This declaration lets Kind serve as a QTest data column.
Q_DECLARE_METATYPE(SelectionValues::Kind)

class TestSelectionValues : public QObject
{
    Q_OBJECT

private:
    // One row per kind: whether its code is text, whether it carries a
    // name, and a code that counts as chosen.
    static void addKindColumns()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("textCode");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QVariant>("chosenCode");
    }
    static void addKindRows()
    {
        // The chosen code follows textCode: A-17 for text codes and 17.0 for numeric ones. The
        // expectations of number() and text() in choosesAndClears come from this.
        const auto row = [](const char *label, Kind kind, bool textCode, bool named) {
            const QVariant chosen = textCode ? QVariant(QStringLiteral("A-17")) : QVariant(17.0);
            QTest::newRow(label) << kind << textCode << named << chosen;
        };
        // There are 19 rows, one per kind, and the data function of every test that takes kinds
        // reuses them.
        row("client-patient", Kind::ClientPatient, false, true);
        row("clinic", Kind::Clinic, false, true);
        row("prescriber", Kind::Prescriber, false, true);
        row("supplier", Kind::Supplier, true, false);
        row("article", Kind::Article, true, true);
        row("payment method", Kind::PaymentMethod, false, false);
        row("account", Kind::Account, true, false);
        row("expense concept", Kind::ExpenseConcept, false, false);
        row("material", Kind::Material, false, false);
        row("article type", Kind::ArticleType, false, false);
        row("technician", Kind::Technician, false, true);
        row("colour", Kind::Colour, false, true);
        row("kind of work", Kind::KindOfWork, false, true);
        row("kind of test", Kind::KindOfTest, false, true);
        row("batch type", Kind::BatchType, false, true);
        row("protocol", Kind::Protocol, false, true);
        row("template", Kind::Template, true, false);
        row("invoice series", Kind::InvoiceSeries, true, false);
        row("contact type", Kind::ContactType, false, false);
    }

private Q_SLOTS:
    void tableCoversEveryKind()
    {
        // The rows of addKindRows(): a new kind must be described there.
        QCOMPARE(SelectionValues::KindCount, 19);
    }

    void describesKinds_data()
    {
        addKindColumns();
        addKindRows();
    }
    void describesKinds()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, textCode);
        QFETCH(bool, named);
        QCOMPARE(SelectionValues::hasTextCode(kind), textCode);
        QCOMPARE(SelectionValues::hasName(kind), named);
    }

    void startsEmpty_data()
    {
        addKindColumns();
        addKindRows();
    }
    void startsEmpty()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, textCode);
        const SelectionValues values;
        QVERIFY(!values.isChosen(kind));
        // An empty value means an empty string for text codes and 0.0 for numeric ones; the name
        // starts empty for every kind.
        QCOMPARE(values.code(kind), textCode ? QVariant(QString()) : QVariant(0.0));
        QCOMPARE(values.name(kind), QString());
    }

    void choosesAndClears_data()
    {
        addKindColumns();
        addKindRows();
    }
    void choosesAndClears()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, textCode);
        QFETCH(bool, named);
        QFETCH(QVariant, chosenCode);
        SelectionValues values;

        values.choose(kind, chosenCode, QStringLiteral("Pérez López"));
        QVERIFY(values.isChosen(kind));
        QCOMPARE(values.code(kind), chosenCode);
        // The name is kept only for named kinds. number() gives 0.0 for text codes, and text()
        // gives an empty string for numeric codes.
        QCOMPARE(values.name(kind), named ? QStringLiteral("Pérez López") : QString());
        QCOMPARE(values.number(kind), textCode ? 0.0 : 17.0);
        QCOMPARE(values.text(kind), textCode ? QStringLiteral("A-17") : QString());

        // The opener empties its kind before opening the window again.
        values.clear(kind);
        QVERIFY(!values.isChosen(kind));
        QCOMPARE(values.name(kind), QString());
        QCOMPARE(values.code(kind), textCode ? QVariant(QString()) : QVariant(0.0));
    }

    void emptyCodeIsNothingChosen_data()
    {
        addKindColumns();
        addKindRows();
    }
    void emptyCodeIsNothingChosen()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, textCode);
        SelectionValues values;
        const QVariant empty = textCode ? QVariant(QString()) : QVariant(0.0);
        // A code equal to the kind's empty value counts as nothing chosen, even when a name comes
        // with it.
        values.choose(kind, empty, QStringLiteral("sin código"));
        QVERIFY(!values.isChosen(kind));
    }

    void kindsAreIndependent_data()
    {
        addKindColumns();
        addKindRows();
    }
    void kindsAreIndependent()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariant, chosenCode);
        SelectionValues values;
        values.choose(kind, chosenCode, QStringLiteral("x"));
        // The loop turns each index from 0 to KindCount - 1 into a Kind, so it relies on the
        // enumerators being numbered contiguously from 0.
        for (int i = 0; i < SelectionValues::KindCount; ++i) {
            const auto other = static_cast<Kind>(i);
            QCOMPARE(values.isChosen(other), other == kind);
        }
        values.clearAll();
        QVERIFY(!values.isChosen(kind));
    }

    void codeIsConvertedToTheKindsType()
    {
        SelectionValues values;
        // The code is converted to the kind's type. The text 42 becomes 42.0 for a numeric kind,
        // and the integer 5700 becomes the text 5700 for a text kind.
        values.choose(Kind::ClientPatient, QStringLiteral("42"));
        QCOMPARE(values.code(Kind::ClientPatient), QVariant(42.0));
        values.choose(Kind::Account, 5700);
        QCOMPARE(values.code(Kind::Account), QVariant(QStringLiteral("5700")));
    }

    void selectionFlagIsTakenOnce()
    {
        SelectionValues values;
        QVERIFY(!values.takeSelectionFlag());
        values.setSelectionFlag();
        QVERIFY(values.selectionFlag());
        // takeSelectionFlag() returns the flag and clears it, so a second take gives false.
        QVERIFY(values.takeSelectionFlag());
        QVERIFY(!values.selectionFlag());
        QVERIFY(!values.takeSelectionFlag());
    }

    void codeOrderFlagIsKept()
    {
        SelectionValues values;
        QVERIFY(!values.codeOrder());
        values.setCodeOrder(true);
        // clearAll() leaves the code-order flag as it is.
        values.clearAll();
        QVERIFY(values.codeOrder());
        values.setCodeOrder(false);
        QVERIFY(!values.codeOrder());
    }

    void instanceIsShared()
    {
        SelectionValues &values = SelectionValues::instance();
        QCOMPARE(&values, &SelectionValues::instance());
        values.choose(Kind::Supplier, QStringLiteral("P01"));
        QCOMPARE(SelectionValues::instance().text(Kind::Supplier), QStringLiteral("P01"));
        // The shared instance outlives this test, so the supplier is cleared again afterwards.
        values.clear(Kind::Supplier);
    }
};

// No widget is needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSelectionValues)
#include "tst_selectionvalues.moc"

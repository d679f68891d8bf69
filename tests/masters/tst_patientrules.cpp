// The patients' rules without windows, on both engines: the numbering and
// the defaults of a patient's new delivery note, the delete that returns
// stock (all or nothing), the atypical two-word search, the recipients of a
// mailing, and the zoom at which a picture fits its box.

#include "database.h"
#include "databaseerror.h"
#include "patientmailing.h"
#include "patientnotes.h"
#include "patientpicture.h"
#include "patientsearch.h"
#include "record.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QDate>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

struct Line
{
    // Article code stored in "Ref". It need not exist in articulos: the delete test uses
    // "BORRADO", which has no article row, to check that such a line is skipped.
    QString ref;
    // Stored in "Cantidad". It may be fractional: the 0.5 line in the delete test must come back
    // to stock exactly as 0.5.
    double quantity;
};

} // namespace

// Each test function, and each data row, gets a fresh company through init and loses it in
// cleanup. No notes, articles or patients carry from one row to the next.
class TestPatientRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new environment per test means a new company database, so the data rows of
        // nextNoteNumber start with an empty cabalb.
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        // The module comes from the environment and is used for every database and component
        // access below. init must run before any helper.
        m_module = m_env->companyModule();
    }
    void cleanup()
    {
        // The module is released first, so nothing taken from the environment outlives it.
        m_module.reset();
        m_env.reset();
    }

    // Each row stores notes given as "series/number" and asks for the next number of one series.
    // Numbering is per series. With A/9 and B/40 stored, A gives 9+1=10 and B gives 40+1=41. A
    // series with no notes gives 1, however many notes the other series holds.
    void nextNoteNumber_data()
    {
        QTest::addColumn<QStringList>("stored");  // "A/5": series A, number 5
        QTest::addColumn<QString>("series");
        QTest::addColumn<double>("expected");
        QTest::newRow("no notes at all") << QStringList{} << QStringLiteral("A") << 1.0;
        QTest::newRow("first B after many A") << QStringList{QStringLiteral("A/1"), QStringLiteral("A/9")}
                                              << QStringLiteral("B") << 1.0;
        QTest::newRow("A follows its own last") << QStringList{QStringLiteral("A/9"), QStringLiteral("B/40")}
                                                << QStringLiteral("A") << 10.0;
        QTest::newRow("B follows its own last") << QStringList{QStringLiteral("A/9"), QStringLiteral("B/40")}
                                                << QStringLiteral("B") << 41.0;
    }
    void nextNoteNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, series);
        QFETCH(double, expected);
        for (const QString &s : stored)
            addNote(s.section(QLatin1Char('/'), 0, 0), s.section(QLatin1Char('/'), 1).toDouble(), 0, {});
        // nextNumber is given the database, not a component, so it reads the stored headers
        // directly.
        QCOMPARE(PatientNotes::nextNumber(m_module->database(), series), expected);
    }

    // The new note carries the patient and the company's VAT, surcharge and
    // technician.
    void newNoteTakesTheCompanyDefaults()
    {
        // The parametros row is the source of the new note's defaults. Ivan, Ivar and Ivas go to
        // Iva1, Iva2 and Iva3, and Re1 and Re3 go to the fields of the same name. Re2 is left
        // unset on purpose.
        TableComponent &parameters = m_module->component(QStringLiteral("parametros"));
        parameters.append();
        parameters.setValue(QStringLiteral("Ivan"), 21.0);
        parameters.setValue(QStringLiteral("Ivar"), 10.0);
        parameters.setValue(QStringLiteral("Ivas"), 4.0);
        parameters.setValue(QStringLiteral("Re1"), 5.2);
        parameters.setValue(QStringLiteral("Re3"), 0.5);
        parameters.setValue(QStringLiteral("Tecnico"), QStringLiteral("Luis Mora"));
        parameters.post();
        // Existing note B/3 makes the new note of series B number 3+1=4.
        addNote(QStringLiteral("B"), 3, 0, {});

        TableComponent &notes = m_module->component(QStringLiteral("alb"));
        // appendNew leaves the row unposted; the test posts it itself before reading it back.
        PatientNotes::appendNew(notes, QStringLiteral("B"), 12.0, QStringLiteral("Ana Ruiz"), parameters);
        notes.post();
        // Finding key (B, 4) proves that appendNew numbered the note from the stored B notes.
        QVERIFY(notes.findKey({QStringLiteral("B"), 4.0}));
        QCOMPARE(notes.value(QStringLiteral("Fecha")).toDate(), QDate::currentDate());
        // The patient code is passed as the double 12.0 and reads back as the text "12", with no
        // decimals.
        QCOMPARE(notes.asString(QStringLiteral("Paciente")), QStringLiteral("12"));
        QCOMPARE(notes.asString(QStringLiteral("Nompaciente")), QStringLiteral("Ana Ruiz"));
        QCOMPARE(notes.asFloat(QStringLiteral("Iva1")), 21.0);
        QCOMPARE(notes.asFloat(QStringLiteral("Iva2")), 10.0);
        QCOMPARE(notes.asFloat(QStringLiteral("Iva3")), 4.0);
        QCOMPARE(notes.asFloat(QStringLiteral("Re1")), 5.2);
        // Re2 was never set in parametros, so the note's Re2 reads 0.
        QCOMPARE(notes.asFloat(QStringLiteral("Re2")), 0.0);
        QCOMPARE(notes.asFloat(QStringLiteral("Re3")), 0.5);
        QCOMPARE(notes.asString(QStringLiteral("Tecnico")), QStringLiteral("Luis Mora"));
    }

    // Stock comes back only for existing articles that keep stock; the
    // lines and the note go; another note of the patient stays.
    void deletingANoteReturnsItsStock()
    {
        // COR1 keeps stock ("S", 10 units). SRV does not ("N", 4 units). BORRADO has no article
        // row at all.
        addArticle(QStringLiteral("COR1"), QStringLiteral("S"), 10);
        addArticle(QStringLiteral("SRV"), QStringLiteral("N"), 4);
        // Note A/1 has four lines: COR1 2, SRV 3, BORRADO 1 and COR1 0.5. These cover every case
        // of the stock return.
        addNote(QStringLiteral("A"), 1, 0,
                {{QStringLiteral("COR1"), 2}, {QStringLiteral("SRV"), 3}, {QStringLiteral("BORRADO"), 1},
                 {QStringLiteral("COR1"), 0.5}});
        // A second note of the same patient and series, whose 7 units of COR1 must not be
        // returned.
        addNote(QStringLiteral("A"), 2, 0, {{QStringLiteral("COR1"), 7}});

        QCOMPARE(PatientNotes::remove(m_module->database(), QStringLiteral("A"), 1),
                 PatientNotes::RemoveResult::Removed);
        // 10 + 2 + 0.5 = 12.5: both COR1 lines are returned, the fractional one included. Had
        // A/2's line been returned too, it would read 19.5.
        QCOMPARE(stockOf(QStringLiteral("COR1")), 12.5);
        // SRV stays at 4 although the note held 3, because it does not keep stock. The BORRADO
        // line is passed over without an error.
        QCOMPARE(stockOf(QStringLiteral("SRV")), 4.0);
        QVERIFY(!noteExists(QStringLiteral("A"), 1));
        // An empty list: the lines of A/1 are gone along with its header.
        QCOMPARE(lineQuantities(QStringLiteral("A"), 1), QList<double>());
        QVERIFY(noteExists(QStringLiteral("A"), 2));
        QCOMPARE(lineQuantities(QStringLiteral("A"), 2), QList<double>{7});
    }

    void invoicedNoteIsNeverDeleted()
    {
        addArticle(QStringLiteral("COR1"), QStringLiteral("S"), 10);
        // Invoice 77 is nonzero, which marks the note as invoiced.
        addNote(QStringLiteral("A"), 1, 77, {{QStringLiteral("COR1"), 2}});
        // remove reports Invoiced instead of throwing. The header, its line and the stock are all
        // untouched.
        QCOMPARE(PatientNotes::remove(m_module->database(), QStringLiteral("A"), 1),
                 PatientNotes::RemoveResult::Invoiced);
        QVERIFY(noteExists(QStringLiteral("A"), 1));
        QCOMPARE(lineQuantities(QStringLiteral("A"), 1), QList<double>{2});
        QCOMPARE(stockOf(QStringLiteral("COR1")), 10.0);
    }

    // The note's header is held by another user: the lines were already
    // gone and the stock returned when its delete fails, and all of it is
    // rolled back.
    void aFailureHalfwayLeavesEverythingAsItWas()
    {
        addArticle(QStringLiteral("COR1"), QStringLiteral("S"), 10);
        addNote(QStringLiteral("A"), 1, 0, {{QStringLiteral("COR1"), 2}, {QStringLiteral("COR1"), 3}});
        // A second company module gives a separate connection. Editing the header through it holds
        // the record that remove must delete.
        std::unique_ptr<Tdm1> other = m_env->companyModule();
        TableComponent held(other->database(), QStringLiteral("cabalb"));
        held.open();
        QVERIFY(held.findKey({QStringLiteral("A"), 1.0}));
        // edit() on the held header is what makes remove fail with RecordLocked. remove reaches
        // that point after it has already deleted the lines and returned the stock.
        held.edit();

        bool failed = false;
        // remove is expected to throw a DatabaseError. If it returns normally, failed stays false
        // and the test fails.
        try {
            PatientNotes::remove(m_module->database(), QStringLiteral("A"), 1);
        } catch (const DatabaseError &e) {
            failed = true;
            QCOMPARE(e.code(), RecordLocked);
        }
        QVERIFY(failed);
        // No transaction is left open on the module's database after the failure.
        QVERIFY(!m_module->database().inTransaction());
        QVERIFY(noteExists(QStringLiteral("A"), 1));
        // Both lines are back with 2 and 3 in that order, and the stock is back at 10. So the
        // deleted lines and the returned stock were undone together.
        QCOMPARE(lineQuantities(QStringLiteral("A"), 1), (QList<double>{2, 3}));
        QCOMPARE(stockOf(QStringLiteral("COR1")), 10.0);
        // Releases the held record before cleanup destroys the module it belongs to.
        held.cancel();
    }

    // Each row gives the two words and the names expected, in the order returned. Matching ignores
    // case and accents: "garcia" with "LÓPEZ" finds "García López, Ana", and swapping the words
    // finds the same name.
    void atypicalSearch_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both words") << QStringLiteral("garcia") << QStringLiteral("LÓPEZ")
                                    << QStringList{QStringLiteral("García López, Ana")};
        QTest::newRow("either order") << QStringLiteral("lopez") << QStringLiteral("garcía")
                                      << QStringList{QStringLiteral("García López, Ana")};
        // With an empty second word, every name containing "martin" is returned: two of the five.
        QTest::newRow("empty second matches all") << QStringLiteral("martin") << QString()
                                                  << QStringList{QStringLiteral("López Martín, Juan"),
                                                                 QStringLiteral("Martín García, Pedro")};
        // An empty first word finds nothing, even though the second word would match.
        QTest::newRow("empty first finds nothing") << QString() << QStringLiteral("garcia") << QStringList{};
        // "%" is matched as a character, not as a wildcard, so no name matches.
        QTest::newRow("a percent sign is literal") << QStringLiteral("%") << QString() << QStringList{};
        // The apostrophe is searched as text and finds "O'Neill, Sean".
        QTest::newRow("a quote is plain text") << QStringLiteral("o'") << QString()
                                               << QStringList{QStringLiteral("O'Neill, Sean")};
    }
    void atypicalSearch()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, expected);
        // Five patients with codes 1 to 5 in this order, each with NIF "NIF<code>", so every hit
        // can be checked against its own row.
        const QStringList names = {QStringLiteral("García López, Ana"), QStringLiteral("López Martín, Juan"),
                                   QStringLiteral("Martín García, Pedro"), QStringLiteral("O'Neill, Sean"),
                                   QStringLiteral("Pérez Ruiz, Luis")};
        TableComponent &patients = m_module->component(QStringLiteral("clientes"));
        for (int i = 0; i < names.size(); ++i) {
            patients.append();
            patients.setValue(QStringLiteral("Codigo"), i + 1);
            patients.setValue(QStringLiteral("Nombre"), names.at(i));
            patients.setValue(QStringLiteral("Nif"), QStringLiteral("NIF%1").arg(i + 1));
            patients.post();
        }
        QStringList found;
        for (const PatientSearch::Found &f : PatientSearch::find(m_module->database(), first, second)) {
            found.append(f.name);
            // The NIF must belong to the same patient as the code, so code, name and NIF of a hit
            // come from one row.
            QCOMPARE(f.nif, QStringLiteral("NIF%1").arg(f.code));
        }
        QCOMPARE(found, expected);
    }

    void mailingRecipients_data()
    {
        // Patient codes to put on the mailing. An empty list checks that filling still empties the
        // work table.
        QTest::addColumn<QList<double>>("selected");
        QTest::newRow("nothing selected") << QList<double>{};
        QTest::newRow("two patients") << QList<double>{2, 3};
    }
    // The work table is emptied first: an earlier mailing's rows never
    // reach the next one.
    void mailingRecipients()
    {
        QFETCH(QList<double>, selected);
        TableComponent &patients = m_module->component(QStringLiteral("clientes"));
        for (int code = 1; code <= 3; ++code) {
            patients.append();
            patients.setValue(QStringLiteral("Codigo"), code);
            patients.setValue(QStringLiteral("Nombre"), QStringLiteral("Paciente con nombre muy largo %1").arg(code));
            patients.setValue(QStringLiteral("Tel1"), QStringLiteral("60000000%1").arg(code));
            patients.setValue(QStringLiteral("Email"), QStringLiteral("p%1@example.com").arg(code));
            patients.post();
        }
        QList<Record> records;
        for (double code : selected) {
            // Each selected patient is located by Codigo and its record copied, in the order
            // given.
            QVERIFY(patients.locate({QStringLiteral("Codigo")}, {code}));
            records.append(patients.record());
        }
        // The work table comes from the workspace's template. The row with code 99, posted before
        // fill, must not survive it.
        std::unique_ptr<Database> work = m_env->workspace().openWorkTemplate();
        TableComponent recipients(*work, QStringLiteral("tmpenvio"));
        recipients.open();
        recipients.append();
        recipients.setValue(QStringLiteral("Codigo"), 99);
        recipients.post();

        PatientMailing::fill(recipients, records);
        QStringList rows;
        // isEmpty is tested as well as eof, so an empty table yields no rows.
        for (recipients.first(); !recipients.isEmpty() && !recipients.eof(); recipients.next()) {
            rows.append(QStringList{recipients.asString(QStringLiteral("Codigo")),
                                    recipients.asString(QStringLiteral("Nombre")),
                                    recipients.asString(QStringLiteral("Tlf")),
                                    recipients.asString(QStringLiteral("Mail"))}
                            .join(QLatin1Char('|')));
        }
        // One row per selected patient, in selection order. With nothing selected the expectation
        // is empty, so row 99 must be gone.
        QStringList expected;
        for (double code : selected) {
            // Nombre of tmpenvio holds 25 characters.
            expected.append(QStringLiteral("%1|Paciente con nombre muy l|60000000%1|p%1@example.com").arg(code));
        }
        QCOMPARE(rows, expected);
    }

    // The rows expect the picture's smaller ratio to the box, times 100, rounded half to even,
    // minus 1. For example, 201/400 gives 50.25, which rounds to 50, so the zoom is 49. 103/200
    // gives 51.5, which rounds to 52, so the zoom is 51. An empty picture gives 100.
    void fitZoom_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("zoom");
        QTest::newRow("twice the box") << QSize(100, 100) << QSize(200, 200) << 49;
        QTest::newRow("half the box") << QSize(200, 200) << QSize(100, 100) << 199;
        // Width 300/600 is 0.5 and height 200/800 is 0.25. The height gives the smaller ratio: 25,
        // so the zoom is 24.
        QTest::newRow("height decides") << QSize(300, 200) << QSize(600, 800) << 24;
        QTest::newRow("width decides") << QSize(201, 400) << QSize(400, 100) << 49;
        QTest::newRow("half rounds to even, down") << QSize(101, 1000) << QSize(200, 100) << 49;
        QTest::newRow("half rounds to even, up") << QSize(103, 1000) << QSize(200, 100) << 51;
        QTest::newRow("exact fit") << QSize(640, 480) << QSize(640, 480) << 99;
        // QSize() is an invalid size with no area, and the expected zoom is 100.
        QTest::newRow("no picture") << QSize(100, 100) << QSize() << 100;
    }
    void fitZoom()
    {
        QFETCH(QSize, box);
        QFETCH(QSize, picture);
        QFETCH(int, zoom);
        QCOMPARE(PatientPicture::fitZoom(box, picture), zoom);
    }

private:
    // The description repeats the code. stockControl is "S" for an article that keeps stock and
    // "N" for one that does not.
    void addArticle(const QString &code, const QString &stockControl, double stock)
    {
        TableComponent &articles = m_module->component(QStringLiteral("articulos"));
        articles.append();
        articles.setValue(QStringLiteral("Codigo"), code);
        articles.setValue(QStringLiteral("Descripcion"), code);
        articles.setValue(QStringLiteral("Cstock"), stockControl);
        articles.setValue(QStringLiteral("Stock"), stock);
        articles.post();
    }
    // Writes the header to cabalb and its lines to linalb, keyed by Serie and Albaran, for patient
    // "1". It uses components of its own, so the module's shared "alb" component is never moved.
    void addNote(const QString &series, double number, double invoice, const QList<Line> &lines)
    {
        TableComponent notes(m_module->database(), QStringLiteral("cabalb"));
        notes.open();
        notes.append();
        notes.setValue(QStringLiteral("Serie"), series);
        notes.setValue(QStringLiteral("Albaran"), number);
        notes.setValue(QStringLiteral("Factura"), invoice);
        notes.setValue(QStringLiteral("Paciente"), QStringLiteral("1"));
        notes.post();
        TableComponent noteLines(m_module->database(), QStringLiteral("linalb"));
        noteLines.open();
        int n = 0;
        for (const Line &l : lines) {
            noteLines.append();
            noteLines.setValue(QStringLiteral("Serie"), series);
            noteLines.setValue(QStringLiteral("Albaran"), number);
            // Lines are numbered from 1 in list order.
            noteLines.setValue(QStringLiteral("numlin"), ++n);
            noteLines.setValue(QStringLiteral("Ref"), l.ref);
            noteLines.setValue(QStringLiteral("Cantidad"), l.quantity);
            noteLines.post();
        }
    }
    // Reads through a fresh component, so it sees what remove stored. It returns -1 for a missing
    // article, which cannot be confused with a stock of 0.
    double stockOf(const QString &code)
    {
        TableComponent articles(m_module->database(), QStringLiteral("articulos"));
        articles.open();
        return articles.findKey({code}) ? articles.asFloat(QStringLiteral("Stock")) : -1;
    }
    bool noteExists(const QString &series, double number)
    {
        TableComponent notes(m_module->database(), QStringLiteral("cabalb"));
        notes.open();
        return notes.findKey({series, number});
    }
    // setRange with the same start and end keeps only the lines of that one note.
    QList<double> lineQuantities(const QString &series, double number)
    {
        TableComponent lines(m_module->database(), QStringLiteral("linalb"));
        lines.open();
        lines.setRange({series, number}, {series, number});
        QList<double> quantities;
        // Reading stops at once on an empty range, so a deleted note gives an empty list.
        for (lines.first(); !lines.isEmpty() && !lines.eof(); lines.next())
            quantities.append(lines.asFloat(QStringLiteral("Cantidad")));
        return quantities;
    }

    // Created in init. Owns the company the module is taken from.
    std::unique_ptr<TestEnvironment> m_env;
    // The company module of the current test; reset before m_env.
    std::unique_ptr<Tdm1> m_module;
};

QTEST_MAIN(TestPatientRules)
#include "tst_patientrules.moc"

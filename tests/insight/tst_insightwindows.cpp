// "Buscar lote", "Antigüedad de saldos" and "Extracto" offscreen, on both
// engines: what the windows show from the logic, their refusals through the
// prompt service, the printed PDFs (their text) and the e-mail window the
// statement hands its PDF to.

#include "gridexporter.h"
#include "insightfixture.h"
#include "insightwindows.h"
#include "pdftext.h"
#include "shelltestlab.h"
#include "tantsaldos.h"
#include "tbuscalote.h"
#include "tdlgmail.h"
#include "tdm1.h"
#include "textracto.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace molvar;
using namespace molvar::insightfixture;

class TestInsightWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellTestLab> m_lab;
    QTemporaryDir m_files;

    Database &db() { return m_lab->session->company()->database(); }

    static QStringList pdfText(const QString &path)
    {
        QString error;
        const QList<QStringList> pages = pdfPages(path, &error);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        QStringList lines;
        for (const QStringList &page : pages)
            lines += page;
        return lines;
    }

    static bool contains(const QStringList &lines, const QString &text)
    {
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(text); });
    }

private Q_SLOTS:
    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{{QStringLiteral("0001"), QStringLiteral("Lab")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        clinic(db(), 1, QStringLiteral("CLÍNICA NORTE"), QStringLiteral("norte@example.com"));
        clinic(db(), 2, QStringLiteral("CLÍNICA SUR"));
        const auto note = [this](double number, double clinicCode, const QString &name, const QString &batch) {
            insert(db(), QStringLiteral("cabalb"),
                   {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
                    {QStringLiteral("Fecha"), QDate(2026, 3, int(number))}, {QStringLiteral("Cliente"), clinicCode},
                    {QStringLiteral("Nombre"), name}, {QStringLiteral("Paciente"), QStringLiteral("P%1").arg(number)},
                    {QStringLiteral("Nompaciente"), QStringLiteral("PACIENTE %1").arg(number)}});
            insert(db(), QStringLiteral("caracprote1"),
                   {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Numfra"), number},
                    {QStringLiteral("nlinea"), 1.0}, {QStringLiteral("codigo"), 7.0},
                    {QStringLiteral("Descripcion"), QStringLiteral("ZIRCONIO")}, {QStringLiteral("Lote"), batch}});
        };
        note(1, 2, QStringLiteral("CLÍNICA SUR"), QStringLiteral("ZR-1"));
        note(2, 1, QStringLiteral("CLÍNICA NORTE"), QStringLiteral("ZR-1"));
        note(3, 1, QStringLiteral("CLÍNICA NORTE"), QStringLiteral("ZR-1"));
        note(4, 1, QStringLiteral("CLÍNICA NORTE"), QStringLiteral("OTRO"));
        insert(db(), QStringLiteral("pendiente"),
               {{QStringLiteral("Autonum"), 1.0}, {QStringLiteral("Cliente"), 1.0}, {QStringLiteral("Serie"), QStringLiteral("A")},
                {QStringLiteral("Factura"), 1.0}, {QStringLiteral("Fechafra"), QDate(2026, 1, 10)},
                {QStringLiteral("Vto"), QDate(2026, 1, 10)}, {QStringLiteral("Total"), 242.0},
                {QStringLiteral("Pendiente"), 142.0}});
        insert(db(), QStringLiteral("cabfra"),
               {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 1.0},
                {QStringLiteral("FECHA"), QDate(2026, 1, 10)}, {QStringLiteral("Tipofra"), QStringLiteral("A")},
                {QStringLiteral("Dentista"), 1.0}, {QStringLiteral("IMPORTE"), 200.0}, {QStringLiteral("IVA"), 21.0}});
        insert(db(), QStringLiteral("cobros"),
               {{QStringLiteral("Clave"), 1.0}, {QStringLiteral("Cliente"), QStringLiteral("1")},
                {QStringLiteral("Fecha"), QDate(2026, 2, 1)}, {QStringLiteral("Importe"), 100.0},
                {QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Factura"), 1.0},
                {QStringLiteral("Concepto"), QStringLiteral("FRA Nº:A1")}});
    }
    void cleanup()
    {
        m_lab.reset();
        WindowRegistry::unregisterKind(QStringLiteral("Tbuscalote"));
        WindowRegistry::unregisterKind(QStringLiteral("Tantsaldos"));
    }

    void registered()
    {
        InsightWindows::registerAll();
        QVERIFY(WindowRegistry::has(QStringLiteral("Tbuscalote")));
        QVERIFY(WindowRegistry::has(QStringLiteral("Tantsaldos")));
    }

    void recallGroupsByClinicAndPrints()
    {
        Tbuscalote w(*m_lab->session);
        w.batchBox()->setText(QStringLiteral("zr-1"));
        QVERIFY(w.search());
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        QTreeWidget *grid = w.grid();
        QCOMPARE(grid->topLevelItemCount(), 2);
        QCOMPARE(grid->topLevelItem(0)->text(0), QStringLiteral("1 CLÍNICA NORTE (2)"));
        QCOMPARE(grid->topLevelItem(0)->childCount(), 2);
        QCOMPARE(grid->topLevelItem(0)->child(0)->text(4), QStringLiteral("2"));
        QCOMPARE(grid->topLevelItem(1)->text(0), QStringLiteral("2 CLÍNICA SUR (1)"));
        QCOMPARE(w.countLabel()->text(), QStringLiteral("Líneas: 3. Clínicas: 2."));
        QCOMPARE(w.lines().rowCount(), 3);

        // The export of the list windows over the lines: numbers and dates as such.
        const QString csv = m_files.filePath(QStringLiteral("lote.csv"));
        GridExporter exporter(w.lines(), {0, 1, 2, 3, 4, 5, 13});
        QVERIFY(exporter.write(GridExporter::Format::Csv, csv));
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QStringList csvLines = QString::fromUtf8(exported.readAll().mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(csvLines.at(0), QStringLiteral("Clínica;Nombre clínica;Fecha;Documento;Serie;Número;Lote"));
        QCOMPARE(csvLines.at(3), QStringLiteral("2;CLÍNICA SUR;01/03/2026;Albarán;A;1;ZR-1"));

        const QString pdf = m_files.filePath(QStringLiteral("lote.pdf"));
        QCOMPARE(w.printToPdf(pdf), pdf);
        const QStringList text = pdfText(pdf);
        QVERIFY2(contains(text, QStringLiteral("Buscar lote")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Clínica 1 CLÍNICA NORTE")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Clínica 2 CLÍNICA SUR")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("PACIENTE 3")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Lote: zr-1")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Líneas de la clínica: 2")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Total líneas: 3")), qPrintable(text.join(QLatin1Char('\n'))));
    }

    void recallRefusals_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("material");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("message");
        QTest::newRow("no batch") << QString() << QString() << false << BatchRecall::noBatchMessage();
        QTest::newRow("bad material") << QStringLiteral("ZR-1") << QStringLiteral("siete") << false << Tbuscalote::badMaterialMessage();
        QTest::newRow("backwards") << QStringLiteral("ZR-1") << QString() << true << BatchRecall::badRangeMessage();
    }
    void recallRefusals()
    {
        QFETCH(QString, batch);
        QFETCH(QString, material);
        QFETCH(bool, backwards);
        QFETCH(QString, message);
        Tbuscalote w(*m_lab->session);
        w.batchBox()->setText(batch);
        w.materialBox()->setText(material);
        if (backwards) {
            w.fromCheck()->setChecked(true);
            w.toCheck()->setChecked(true);
            w.fromBox()->setDate(QDate(2026, 3, 2));
            w.toBox()->setDate(QDate(2026, 3, 1));
        }
        QVERIFY(!w.search());
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.prompts().at(0).caption, QStringLiteral("Error"));
        QCOMPARE(m_lab->prompts.prompts().at(0).text, message);
    }

    void nothingFound()
    {
        Tbuscalote w(*m_lab->session);
        w.batchBox()->setText(QStringLiteral("NINGUNO"));
        QVERIFY(w.search());
        QCOMPARE(w.grid()->topLevelItemCount(), 0);
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.prompts().at(0).text, Tbuscalote::nothingFoundMessage());
    }

    void ageingAndStatement()
    {
        Tantsaldos w(*m_lab->session);
        w.dateBox()->setDate(QDate(2026, 3, 1));
        QVERIFY(w.calculate());
        QTableWidget *t = w.table();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("CLÍNICA NORTE"));
        QCOMPARE(t->item(0, 4)->text(), QStringLiteral("142,00")); // 50 days past due
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("Total"));
        QCOMPARE(t->item(1, 7)->text(), QStringLiteral("142,00"));

        // "Extracto" on the clinic's row: from the first of January to the date.
        QDate from, to;
        ModalRunner::setHook([&](QDialog &dialog) {
            auto *statement = qobject_cast<Textracto *>(&dialog);
            if (!statement)
                return int(QDialog::Rejected);
            from = statement->fromBox()->date();
            to = statement->toBox()->date();
            return int(QDialog::Rejected);
        });
        t->setCurrentCell(0, 0);
        QVERIFY(w.openStatement());
        QCOMPARE(from, QDate(2026, 1, 1));
        QCOMPARE(to, QDate(2026, 3, 1));
        t->setCurrentCell(1, 0); // the totals row is no clinic
        QVERIFY(!w.openStatement());
    }

    void statementPrintsAndMails()
    {
        Textracto w(*m_lab->session, 1, QDate(2026, 1, 1), QDate(2026, 3, 31));
        QCOMPARE(w.table()->rowCount(), 2);
        QCOMPARE(w.table()->item(0, 6)->text(), QStringLiteral("242,00"));
        QCOMPARE(w.table()->item(1, 5)->text(), QStringLiteral("100,00"));
        QCOMPARE(w.table()->item(1, 6)->text(), QStringLiteral("142,00"));
        QCOMPARE(w.openingLabel()->text(), QStringLiteral("Saldo anterior: 0,00"));
        QCOMPARE(w.closingLabel()->text(), QStringLiteral("Saldo final: 142,00"));

        QString to, attachment, subject;
        ModalRunner::setHook([&](QDialog &dialog) {
            if (auto *mail = qobject_cast<Tdlgmail *>(&dialog)) {
                to = mail->toBox()->text();
                attachment = mail->attachmentBox()->text();
                subject = mail->subjectBox()->text();
            }
            return int(QDialog::Rejected);
        });
        w.sendByEmail();
        QCOMPARE(to, QStringLiteral("norte@example.com"));
        QCOMPARE(subject, Textracto::subject());
        QCOMPARE(attachment, w.pdfFile());
        const QStringList text = pdfText(attachment);
        QVERIFY2(contains(text, QStringLiteral("Extracto de clínica")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Clínica 1 CLÍNICA NORTE")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Del 01/01/2026 al 31/03/2026")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("10/01/2026 Factura A-1 FRA Nº:A1 242,00 0,00 242,00")), qPrintable(text.join(QLatin1Char('\n'))));
        QVERIFY2(contains(text, QStringLiteral("Totales y saldo final 242,00 100,00 142,00")), qPrintable(text.join(QLatin1Char('\n'))));

        // Dates backwards: refused, the statement shown stays.
        w.fromBox()->setDate(QDate(2026, 4, 1));
        QVERIFY(!w.refresh());
        QCOMPARE(m_lab->prompts.prompts().last().text, ClinicStatement::badRangeMessage());
        QCOMPARE(w.table()->rowCount(), 2);
    }
};

QTEST_MAIN(TestInsightWindows)
#include "tst_insightwindows.moc"

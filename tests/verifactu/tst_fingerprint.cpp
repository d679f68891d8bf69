// The fingerprint of registration records against the tax agency's worked
// examples, the amounts and timestamps as they go into it, and the
// verification address of an invoice.

#include "fingerprint.h"
#include "registrationrecord.h"
#include "verificationurl.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

using namespace molvar;

// Every slot builds its own inputs and calls the static functions directly, so no state passes
// between slots.
class TestFingerprint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The agency's three worked examples: the first issue record of a
    // chain, the next one chained to it, and the annulment of the second.
    void agencyExamples_data()
    {
        QTest::addColumn<bool>("annulment");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("generated");
        QTest::addColumn<QString>("expected");
        // All three rows share the issuer, date, type and amounts; they differ in kind, number,
        // previous fingerprint and generation time. Each row's previous value is the expected
        // fingerprint of the row before, so the rows form a chain.
        QTest::newRow("first issue") << false << QStringLiteral("12345678/G33") << QString()
                                     << QStringLiteral("2024-01-01T19:20:30+01:00")
                                     << QStringLiteral("3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60");
        QTest::newRow("chained issue") << false << QStringLiteral("12345679/G34")
                                       << QStringLiteral("3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60")
                                       << QStringLiteral("2024-01-01T19:20:35+01:00")
                                       << QStringLiteral("F7B94CFD8924EDFF273501B01EE5153E4CE8F259766F88CF6ACB8935802A2B97");
        // The annulment carries the chained issue's number, since that is the invoice it annuls.
        QTest::newRow("annulment") << true << QStringLiteral("12345679/G34")
                                   << QStringLiteral("F7B94CFD8924EDFF273501B01EE5153E4CE8F259766F88CF6ACB8935802A2B97")
                                   << QStringLiteral("2024-01-01T19:20:40+01:00")
                                   << QStringLiteral("177547C0D57AC74748561D054A9CEC14B4C4EA23D1BEFD6F2E69E3A388F90C68");
    }
    void agencyExamples()
    {
        QFETCH(bool, annulment);
        QFETCH(QString, number);
        QFETCH(QString, previous);
        QFETCH(QString, generated);
        QFETCH(QString, expected);
        RegistrationRecord r;
        // The kind selects which field names the text uses. The startsWith check below shows that
        // an annulment begins with IDEmisorFacturaAnulada where an issue begins with
        // IDEmisorFactura.
        r.kind = annulment ? RegistrationRecord::Kind::Annulment : RegistrationRecord::Kind::Issue;
        r.nif = QStringLiteral("89890001K");
        r.printedNumber = number;
        r.date = QDate(2024, 1, 1);
        r.invoiceType = QStringLiteral("F1");
        r.totalQuota = 12.35;
        r.totalAmount = 123.45;
        r.previousFingerprint = previous;
        // generated is set as ready-made text, offset included, and the expected fingerprint is
        // compared against a record built from exactly these strings.
        r.generated = generated;
        QCOMPARE(Fingerprint::of(r), expected);
        QVERIFY(Fingerprint::text(r).startsWith(annulment ? QStringLiteral("IDEmisorFacturaAnulada=89890001K&")
                                                          : QStringLiteral("IDEmisorFactura=89890001K&")));
    }

    void amounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Amounts enter the fingerprint with a dot as the decimal mark, always two decimals and no
        // thousands separator, unlike the Spanish display form.
        QTest::newRow("cents") << 12.35 << QStringLiteral("12.35");
        QTest::newRow("whole") << 100.0 << QStringLiteral("100.00");
        QTest::newRow("one decimal") << 241.4 << QStringLiteral("241.40");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
        // Minus zero, and negatives that round to zero, both print 0.00 with no sign.
        QTest::newRow("minus zero") << -0.0 << QStringLiteral("0.00");
        QTest::newRow("below a cent rounds to zero") << -0.004 << QStringLiteral("0.00");
        QTest::newRow("no thousands separator") << 1234567.8 << QStringLiteral("1234567.80");
        QTest::newRow("negative") << -12.1 << QStringLiteral("-12.10");
        QTest::newRow("negative below one") << -0.5 << QStringLiteral("-0.50");
        // 0.1 + 0.2 is 0.30000000000000004 in binary; rounding to cents must hide that noise.
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0.30");
        // The value sits just above the half cent, so the row checks rounding away from zero
        // without depending on how 2.675 itself is stored.
        QTest::newRow("half cent away from zero") << 2.675000001 << QStringLiteral("2.68");
    }
    void amounts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Fingerprint::amount(value), text);
    }

    void timestampsCarryTheirOffset_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        // The timestamp keeps the local wall time and appends the offset its zone has at that
        // instant: Madrid is +01:00 in January and +02:00 in July.
        QTest::newRow("winter in Madrid") << QDateTime(QDate(2024, 1, 1), QTime(19, 20, 30), QTimeZone("Europe/Madrid"))
                                          << QStringLiteral("2024-01-01T19:20:30+01:00");
        QTest::newRow("summer in Madrid") << QDateTime(QDate(2026, 7, 1), QTime(9, 5, 0), QTimeZone("Europe/Madrid"))
                                          << QStringLiteral("2026-07-01T09:05:00+02:00");
        QTest::newRow("Canary Islands") << QDateTime(QDate(2026, 1, 2), QTime(8, 0, 0), QTimeZone("Atlantic/Canary"))
                                        << QStringLiteral("2026-01-02T08:00:00+00:00");
        // A QTimeZone built from seconds: -(3 * 3600 + 30 * 60) is -12600 seconds, printed as
        // -03:30 with a minus sign and a minutes part.
        QTest::newRow("behind UTC") << QDateTime(QDate(2026, 1, 2), QTime(8, 0, 0), QTimeZone(-(3 * 3600 + 30 * 60)))
                                    << QStringLiteral("2026-01-02T08:00:00-03:30");
    }
    void timestampsCarryTheirOffset()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QCOMPARE(Fingerprint::timestamp(when), text);
    }

    // Every field of the record counts in the seal, the previous seal too.
    void sealCoversEveryField()
    {
        RegistrationRecord r;
        // The record carries more than the fingerprint fields, such as position, recipient name
        // and lines, and the seal must react to each of them as well as to its second argument.
        r.position = 3;
        r.nif = QStringLiteral("B12345678");
        r.printedNumber = QStringLiteral("A120");
        r.date = QDate(2026, 12, 1);
        r.recipientName = QStringLiteral("SOL DENTAL S.L.");
        r.lines.append({QStringLiteral("S1"), QString(), 21, 100, 21});
        const QString seal = Fingerprint::seal(r, QStringLiteral("X"));
        // The same record with a different second argument must give a different seal.
        QVERIFY(seal != Fingerprint::seal(r, QStringLiteral("Y")));
        RegistrationRecord other = r;
        // Only a dot differs in the recipient name, so the seal does not normalise punctuation.
        other.recipientName = QStringLiteral("SOL DENTAL SL");
        QVERIFY(seal != Fingerprint::seal(other, QStringLiteral("X")));
        other = r;
        // A change of one cent in a line's base must also change the seal.
        other.lines.first().base = 100.01;
        QVERIFY(seal != Fingerprint::seal(other, QStringLiteral("X")));
        // Whatever the record holds, the seal is a string of 64 characters.
        QCOMPARE(seal.size(), 64);
    }

    void verificationAddress()
    {
        // Characters in the invoice number are percent-encoded (& as %26, space as %20, / as %2F).
        // The date is day-month-year with dashes, and the amount uses the same dot form as
        // Fingerprint::amount.
        QCOMPARE(VerificationUrl::build(QStringLiteral("89890001K"), QStringLiteral("12345678&G33"), QDate(2024, 1, 1),
                                        241.4, false),
                 QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=89890001K&numserie=12345678%26G33"
                                "&fecha=01-01-2024&importe=241.40"));
        // The last argument selects the base address: false and true give the two different hosts
        // shown. An int amount of -5 prints as -5.00.
        QCOMPARE(VerificationUrl::build(QStringLiteral("B12345678"), QStringLiteral("A 7/B"), QDate(2026, 12, 31), -5, true),
                 QStringLiteral("https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678"
                                "&numserie=A%207%2FB&fecha=31-12-2026&importe=-5.00"));
    }
};

QTEST_GUILESS_MAIN(TestFingerprint)
#include "tst_fingerprint.moc"

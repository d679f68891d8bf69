/*
 * Tests how EmailSettings loads and saves SMTP settings across two ini files and a password store.
 * The "Email generico" flag is read only from the program folder's ini. When true, the other SMTP
 * keys live in that shared ini; when false, they live in the user folder's ini. The password is
 * never written to either ini: it goes to the SecretStore under a key built by
 * passwordKey(folder), and a password found in an old ini is moved into the store on load. Each
 * test builds a new Folders, so every file starts absent.
 */
#include "emailsettings.h"
#include "secretstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Every ini file and the fallback store of one test: temporary program and
// user folders, and a store forced onto the owner-only file so no keychain
// is ever asked (deterministic, never blocks).
struct Folders
{
    // Declared first because members are built in declaration order: program and user call
    // root.filePath, and store needs user.
    QTemporaryDir root;
    QString program = root.filePath(QStringLiteral("programa"));
    QString user = root.filePath(QStringLiteral("usuario"));
    SecretStore store{user, SecretStore::Backend::File};

    Folders()
    {
        QDir().mkpath(program);
        QDir().mkpath(user);
    }
    // The same iniFile function gives the path for either folder, so both files share one file
    // name.
    QString programIni() const { return EmailSettings::iniFile(program); }
    QString userIni() const { return EmailSettings::iniFile(user); }
};

// A missing file reads as empty. For the shared-file case the user ini never exists and so passes
// the "does not contain" checks.
QByteArray contents(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Each call writes one key under the Smtp group. The QSettings object writes the file when it is
// destroyed, so each call is on disk before the next one runs.
void writeIni(const QString &path, const QString &key, const QVariant &value)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Smtp/") + key, value);
}

// Every field differs from its default, and the user and password carry non-ASCII characters, so a
// round trip proves each value and its encoding survive.
EmailSettings sample(bool generic)
{
    EmailSettings s;
    s.genericEmail = generic;
    s.server = QStringLiteral("smtp.laboratorio.es");
    s.port = 587;
    s.user = QStringLiteral("envíos@laboratorio.es");
    s.password = QStringLiteral("s3creto-ñ");
    s.gmail = true;
    s.ssl = true;
    s.mode = QStringLiteral("Explicito");
    return s;
}

void compareValues(const EmailSettings &a, const EmailSettings &b)
{
    QCOMPARE(a.genericEmail, b.genericEmail);
    QCOMPARE(a.server, b.server);
    QCOMPARE(a.port, b.port);
    QCOMPARE(a.user, b.user);
    QCOMPARE(a.password, b.password);
    QCOMPARE(a.gmail, b.gmail);
    QCOMPARE(a.ssl, b.ssl);
    QCOMPARE(a.mode, b.mode);
}

} // namespace

class TestEmailSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutFiles()
    {
        Folders f;
        // The object starts filled with sample values, so load must reset every field rather than
        // keep what was there. With no files it still succeeds, giving generic true, port 0 and an
        // empty mode.
        EmailSettings s = sample(false);
        QVERIFY(s.load(f.program, f.user, f.store));
        compareValues(s, EmailSettings());
        QCOMPARE(s.genericEmail, true);
        QCOMPARE(s.port, 0);
        QVERIFY(s.mode.isEmpty());
        // Loading creates nothing.
        QVERIFY(!QFile::exists(f.programIni()));
        QVERIFY(!QFile::exists(f.userIni()));
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("generic");
        QTest::newRow("shared file") << true;
        QTest::newRow("user file") << false;
    }
    void roundTrip()
    {
        QFETCH(bool, generic);
        Folders f;
        const EmailSettings written = sample(generic);
        QVERIFY(written.save(f.program, f.user, f.store));

        EmailSettings read;
        QVERIFY(read.load(f.program, f.user, f.store));
        compareValues(read, written);

        // The flag is only in the program folder; the other keys only in the
        // file it designates.
        QSettings shared(f.programIni(), QSettings::IniFormat);
        QCOMPARE(shared.value(QStringLiteral("Smtp/Email generico")).toBool(), generic);
        QCOMPARE(shared.contains(QStringLiteral("Smtp/Servidor")), generic);
        QCOMPARE(QFile::exists(f.userIni()), !generic);
        if (!generic) {
            QSettings own(f.userIni(), QSettings::IniFormat);
            QVERIFY(!own.contains(QStringLiteral("Smtp/Email generico")));
            QCOMPARE(own.value(QStringLiteral("Smtp/Servidor")).toString(), written.server);
        }
    }

    void switchingTheFlagChangesTheFileFromTheNextLoad()
    {
        Folders f;
        EmailSettings shared = sample(true);
        shared.server = QStringLiteral("smtp.compartido.es");
        QVERIFY(shared.save(f.program, f.user, f.store));

        // Unticked: the next save writes the user's own file...
        EmailSettings s;
        QVERIFY(s.load(f.program, f.user, f.store));
        s.genericEmail = false;
        s.server = QStringLiteral("smtp.propio.es");
        s.password = QStringLiteral("propia");
        QVERIFY(s.save(f.program, f.user, f.store));

        // ...and the next load reads it, the shared values untouched.
        EmailSettings own;
        QVERIFY(own.load(f.program, f.user, f.store));
        QCOMPARE(own.genericEmail, false);
        QCOMPARE(own.server, QStringLiteral("smtp.propio.es"));
        QCOMPARE(own.password, QStringLiteral("propia"));
        QSettings sharedIni(f.programIni(), QSettings::IniFormat);
        QCOMPARE(sharedIni.value(QStringLiteral("Smtp/Servidor")).toString(),
                 QStringLiteral("smtp.compartido.es"));

        // Ticked again: back to the shared values and password.
        own.genericEmail = true;
        own.server = QStringLiteral("smtp.compartido.es");
        // Restoring the flag brings back the shared password, which stayed in the store under the
        // program folder's key while the user's own password was in use.
        own.password = shared.password;
        QVERIFY(own.save(f.program, f.user, f.store));
        EmailSettings back;
        QVERIFY(back.load(f.program, f.user, f.store));
        compareValues(back, shared);
    }

    void userFileIgnoresAFlagWrittenInIt()
    {
        Folders f;
        // A flag written into the user ini is ignored: only the program ini's false counts, so the
        // server comes from the user file.
        writeIni(f.programIni(), QStringLiteral("Email generico"), false);
        writeIni(f.userIni(), QStringLiteral("Email generico"), true);
        writeIni(f.userIni(), QStringLiteral("Servidor"), QStringLiteral("smtp.propio.es"));
        EmailSettings s;
        QVERIFY(s.load(f.program, f.user, f.store));
        QCOMPARE(s.genericEmail, false);
        QCOMPARE(s.server, QStringLiteral("smtp.propio.es"));
    }

    void passwordNeverInAnIniFile_data()
    {
        QTest::addColumn<bool>("generic");
        QTest::newRow("shared file") << true;
        QTest::newRow("user file") << false;
    }
    void passwordNeverInAnIniFile()
    {
        QFETCH(bool, generic);
        Folders f;
        const EmailSettings written = sample(generic);
        QVERIFY(written.save(f.program, f.user, f.store));

        const QByteArray secret = written.password.toUtf8();
        // Neither ini may hold a Password key or the secret's UTF-8 bytes, whichever file the flag
        // chose.
        for (const QString &ini : {f.programIni(), f.userIni()}) {
            const QByteArray text = contents(ini);
            QVERIFY2(!text.contains("Password"), qPrintable(ini));
            QVERIFY2(!text.contains(secret), qPrintable(ini));
        }

        // It lives in the owner-only fallback file and comes back from there.
        const QString store = f.store.fallbackFile();
        QVERIFY(QFile::exists(store));
        // 0600: the owner reads and writes, nobody else anything.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions perms = QFile::permissions(store);
        // No group or other bit may be set, and both owner read and write must be, which is mode
        // 0600.
        QCOMPARE(perms & others, QFileDevice::Permissions());
        QCOMPARE(perms & (QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EmailSettings read;
        QVERIFY(read.load(f.program, f.user, f.store));
        QCOMPARE(read.password, written.password);

        // Emptying the password removes it from the store.
        EmailSettings cleared = written;
        cleared.password.clear();
        QVERIFY(cleared.save(f.program, f.user, f.store));
        // read still holds the old password from the earlier load, so an empty result shows the
        // store entry was removed, not merely left unread.
        QVERIFY(read.load(f.program, f.user, f.store));
        QVERIFY(read.password.isEmpty());
    }

    void legacyPasswordIsMovedOut_data()
    {
        QTest::addColumn<bool>("generic");
        QTest::newRow("shared file") << true;
        QTest::newRow("user file") << false;
    }
    void legacyPasswordIsMovedOut()
    {
        QFETCH(bool, generic);
        Folders f;
        // The old password sits in whichever ini the flag selects, next to a server value.
        const QString ini = generic ? f.programIni() : f.userIni();
        writeIni(f.programIni(), QStringLiteral("Email generico"), generic);
        writeIni(ini, QStringLiteral("Servidor"), QStringLiteral("smtp.antiguo.es"));
        writeIni(ini, QStringLiteral("Password"), QStringLiteral("antigua"));

        EmailSettings s;
        QVERIFY(s.load(f.program, f.user, f.store));
        QCOMPARE(s.password, QStringLiteral("antigua"));
        QCOMPARE(s.server, QStringLiteral("smtp.antiguo.es"));

        QSettings file(ini, QSettings::IniFormat);
        // After load the Password key and its text are gone from the ini, while Servidor is kept.
        QVERIFY(!file.contains(QStringLiteral("Smtp/Password")));
        QVERIFY(!contents(ini).contains("antigua"));
        QCOMPARE(file.value(QStringLiteral("Smtp/Servidor")).toString(),
                 QStringLiteral("smtp.antiguo.es"));

        // Once moved, it comes from the store.
        EmailSettings again;
        // A second load finds no password in the ini and still returns it, so it now comes from
        // the store.
        QVERIFY(again.load(f.program, f.user, f.store));
        QCOMPARE(again.password, QStringLiteral("antigua"));
    }

    void readsAHandWrittenFile()
    {
        // Files written by other tools: unescaped key with a space, 0/1 flags.
        Folders f;
        QFile ini(f.programIni());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written with CRLF line ends and a raw space in the key, unlike the %20 that QSettings
        // writes for a space. Flags given as 0 and 1 must read as booleans.
        ini.write("[Smtp]\r\nEmail generico=0\r\n");
        ini.close();
        QFile own(f.userIni());
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("[Smtp]\r\nServidor=smtp.propio.es\r\nPuerto=25\r\nSsl=1\r\n");
        own.close();
        EmailSettings s;
        QVERIFY(s.load(f.program, f.user, f.store));
        QCOMPARE(s.genericEmail, false);
        QCOMPARE(s.server, QStringLiteral("smtp.propio.es"));
        QCOMPARE(s.port, 25);
        QCOMPARE(s.ssl, true);
    }

    void values_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // A port that is not a number reads as 0. Mode keeps only Automatico, Ninguno or
        // Explicito, the last seen in sample, and any other text gives an empty mode.
        QTest::newRow("Puerto") << "Puerto" << "465" << "port" << "465";
        QTest::newRow("Puerto not a number") << "Puerto" << "abc" << "port" << "0";
        QTest::newRow("Gmail 1") << "Gmail" << "1" << "gmail" << "true";
        QTest::newRow("Ssl 0") << "Ssl" << "0" << "ssl" << "false";
        QTest::newRow("Modo Automatico") << "Modo" << "Automatico" << "mode" << "Automatico";
        QTest::newRow("Modo Ninguno") << "Modo" << "Ninguno" << "mode" << "Ninguno";
        QTest::newRow("Modo unknown") << "Modo" << "Raro" << "mode" << "";
    }
    void values()
    {
        QFETCH(QString, key);
        QFETCH(QString, raw);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        Folders f;
        // Only the program ini is written, with no flag, so the default generic true makes load
        // read the value from that same file.
        writeIni(f.programIni(), key, raw);
        EmailSettings s;
        QVERIFY(s.load(f.program, f.user, f.store));
        // Each field is turned into text so that one string column can hold expected values of
        // every type.
        QString actual;
        if (field == QStringLiteral("port"))
            actual = QString::number(s.port);
        else if (field == QStringLiteral("gmail"))
            actual = s.gmail ? QStringLiteral("true") : QStringLiteral("false");
        else if (field == QStringLiteral("ssl"))
            actual = s.ssl ? QStringLiteral("true") : QStringLiteral("false");
        else
            actual = s.mode;
        QCOMPARE(actual, expected);
    }

    void fallbackStoreKeepsScopesApart()
    {
        Folders f;
        // The keys for the program folder and the user folder differ, so the two passwords
        // coexist. Removing one returns true and leaves the other readable.
        f.store.write(EmailSettings::passwordKey(f.program), QStringLiteral("compartida"));
        f.store.write(EmailSettings::passwordKey(f.user), QStringLiteral("propia"));
        QCOMPARE(f.store.read(EmailSettings::passwordKey(f.program)), QStringLiteral("compartida"));
        QCOMPARE(f.store.read(EmailSettings::passwordKey(f.user)), QStringLiteral("propia"));
        QVERIFY(f.store.remove(EmailSettings::passwordKey(f.user)));
        QVERIFY(f.store.read(EmailSettings::passwordKey(f.user)).isEmpty());
        QCOMPARE(f.store.read(EmailSettings::passwordKey(f.program)), QStringLiteral("compartida"));
    }
};

QTEST_GUILESS_MAIN(TestEmailSettings)
#include "tst_emailsettings.moc"

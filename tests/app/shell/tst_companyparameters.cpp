// "Datos de empresa.": the company's parameters record and the e-mail
// settings, as the user sees, edits, keeps or abandons them.

#include "shelltestlab.h"

#include "database.h"
#include "emailsettings.h"
#include "picker.h"
#include "secretstore.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "tdm2.h"
#include "tempresadlg.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Both companies exist, but init opens only 0001, the default company of storedParameters; 0002 is
// used by the test that switches companies.
const QList<QPair<QString, QString>> kTwoCompanies = {
    {QStringLiteral("0001"), QStringLiteral("Laboratorio Norte")},
    {QStringLiteral("0002"), QStringLiteral("Prótesis Sur")},
};

// The window with the picture dialog answered by the test and the password
// kept in the owner-only file of the test's settings folder.
class ParametersWindow : public Tempresadlg
{
public:
    // Installed in the constructor, before any showing, so every load and save of the password
    // during a test goes to the file store.
    explicit ParametersWindow(CompanySession &session)
        : Tempresadlg(session)
    {
        setSecretStore(std::make_unique<SecretStore>(userSettingsFolder(), SecretStore::Backend::File));
    }

    template<class T>
    T *control(const QString &name) const
    {
        // Looks a child up by object name and aborts the run with qFatal when it is missing, so a
        // renamed control stops the tests at once instead of failing later on a null pointer.
        T *c = findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // The path the next chooseImageFile() returns; set it before triggering the load action.
    QString imageFile;

protected:
    // Replaces the file dialog with the path the test stored; if nothing was set, the window gets
    // an empty string.
    QString chooseImageFile() override { return imageFile; }
};

// Clears the field, then types one key event per character, so validators and edit signals react
// as they do to real typing, which setText would bypass.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // Key code 0 with the character as text lets any character, including accented ones such
        // as "ó", be typed without a matching Qt key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

} // namespace

class TestCompanyParameters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives the global provincias table two rows, so the PROVINCIA combo has items, then opens
    // 0001, the company the window edits unless a test switches.
    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(kTwoCompanies);
        TableComponent &provinces = m_lab->session->globals().component(QStringLiteral("provincias"));
        for (const auto &p : {QPair<QString, QString>{QStringLiteral("42"), QStringLiteral("Soria")},
                              QPair<QString, QString>{QStringLiteral("44"), QStringLiteral("Teruel")}}) {
            provinces.append();
            provinces.setValue(QStringLiteral("CODIGO"), p.first);
            provinces.setValue(QStringLiteral("NOMBRE"), p.second);
            // Each row is posted before the next append starts a new one.
            provinces.post();
        }
        m_lab->session->selectCompany(QStringLiteral("0001"));
    }
    void cleanup() { m_lab.reset(); }

    // Texts of labels, group boxes, buttons and tabs are pooled, and only the expected captions
    // that are missing are reported. Extra or moved widgets therefore do not fail the test, and a
    // failure lists every absent caption at once.
    void captions()
    {
        ParametersWindow w(*m_lab->session);
        QCOMPARE(w.objectName(), QStringLiteral("Tempresadlg"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Datos de empresa."));
        QStringList shown;
        for (const QLabel *l : w.findChildren<QLabel *>())
            shown.append(l->text());
        for (const QGroupBox *g : w.findChildren<QGroupBox *>())
            shown.append(g->title());
        for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
            shown.append(b->text());
        for (int i = 0; i < w.pages()->count(); ++i)
            shown.append(w.pages()->tabText(i));
        const QStringList expected = {
            QStringLiteral("Nombre"), QStringLiteral("Razón social"), QStringLiteral("Dirección"),
            QStringLiteral("Dirección #1"), QStringLiteral("Población"), QStringLiteral("D.Postal"),
            QStringLiteral("Provincia"), QStringLiteral("Población 1"), QStringLiteral("CIF"),
            QStringLiteral("Licencia Fabricante"), QStringLiteral("NºDeclaración conformidad"),
            QStringLiteral("Prefijo"), QStringLiteral("Registro Mercantil"), QStringLiteral("Protocolo"),
            QStringLiteral("Descompuesto"), QStringLiteral(" Logo Laboratorio"), QStringLiteral(" Teléfonos "),
            QStringLiteral("Tel #1"), QStringLiteral("Tel #2"), QStringLiteral("Fax"), QStringLiteral("E mail"),
            QStringLiteral("web"), QStringLiteral(" Facturación automática (Albaranes) "),
            QStringLiteral("Nº Factura Serie A (Fra Aut)"), QStringLiteral("Nº Factura Serie B (Fra Aut)"),
            QStringLiteral("Aplicar IVA"), QStringLiteral(" Impuestos - Retención "),
            QStringLiteral(" Iva / Re  - Facturas de gastos  (Proveedores) "), QStringLiteral("% Iva -1"),
            QStringLiteral("% Re -1"), QStringLiteral("% Iva -2"), QStringLiteral("% Re -2"),
            QStringLiteral("% Iva -3"), QStringLiteral("% Re -3"), QStringLiteral(" Iva / Iprf Facturas emitidas "),
            QStringLiteral("%Iva"), QStringLiteral("%Irpf"), QStringLiteral(" Modelos de documentos "),
            QStringLiteral("Factura Directa"), QStringLiteral("Declaración conformidad"),
            QStringLiteral("Caracteristicas protesis"), QStringLiteral("Albarán"),
            QStringLiteral("Caracteristicas protesis albarán"), QStringLiteral("Factura albarán (Automatica)"),
            QStringLiteral("Declaración conformidad albarán"), QStringLiteral("Orden de trabajo"),
            QStringLiteral("Selección de plantillas"), QStringLiteral(" Correo electrónico "),
            QStringLiteral("Usar un único email generico para todos los usuarios"),
            QStringLiteral(" Parámetros de configuración "), QStringLiteral("Servidor SMTP"),
            QStringLiteral("Puerto"), QStringLiteral("Usuario"), QStringLiteral("Contraseña"),
            QStringLiteral("Usar TLS"), QStringLiteral("Gmail"), QStringLiteral("Modo"),
            QStringLiteral(" Textos Declaración Conformidad "), QStringLiteral(" Información general "),
            QStringLiteral(" Advertencias y precauciones "), QStringLiteral(" Instrucciones para empleo y controles "),
            QStringLiteral(" Instrucciones para el médico "), QStringLiteral(" Instrucciones para control post venta "),
            QStringLiteral("&Aceptar"), QStringLiteral("Cancelar"),
        };
        QStringList missing;
        for (const QString &caption : expected) {
            if (!shown.contains(caption))
                missing.append(caption);
        }
        QCOMPARE(missing, QStringList());
        QStringList menu;
        for (const QAction *a : w.logo()->actions())
            menu.append(a->text());
        QCOMPARE(menu, QStringList({QStringLiteral("Cargar imagen"), QStringLiteral("Eliminar imagen")}));
        QComboBox *mode = w.control<QComboBox>(QStringLiteral("Modo"));
        QStringList modes;
        for (int i = 0; i < mode->count(); ++i)
            modes.append(mode->itemText(i));
        QCOMPARE(modes, QStringList({QStringLiteral("Automatico"), QStringLiteral("Implicito"),
                                     QStringLiteral("Explicito"), QStringLiteral("Ninguno")}));
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("Password"))->echoMode(), QLineEdit::Password);
        QCOMPARE(Tempresadlg::imageFilter(),
                 QStringLiteral("All (*.gif *.bmp *.ico *.emf *.wmf);;CompuServe GIF Image (*.gif);;"
                                "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)"));
    }

    // The template buttons wait for the report generator's list.
    void templateButtonsNeedTheReportList()
    {
        ParametersWindow w(*m_lab->session);
        w.show();
        QPushButton *choose = w.control<QPushButton>(QStringLiteral("seleccionPlantilla8"));
        // Until a report list kind is registered the button stays disabled; the window is then
        // closed, so the next show() checks again.
        QVERIFY(!choose->isEnabled());
        w.cancelButton()->click();
        // A stand-in for the report list: the picker's hook chooses a
        // template file as the list would.
        WindowRegistry::registerKind(QStringLiteral("Tbrwrepor"), [](CompanySession &, QWidget *) {
            SelectionValues::instance().takeSelectionFlag();
            return new QWidget;
        });
        Picker::setHook([](QWidget &list) {
            SelectionValues::instance().choose(SelectionValues::Kind::Template, QStringLiteral("orden.rpt"));
            list.close();
        });
        w.show();
        QVERIFY(choose->isEnabled());
        choose->click();
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("Plantilla8"))->text(), QStringLiteral("orden.rpt"));
        w.okButton()->click();
        // The hook and the kind are global and the lab's teardown does not touch them, so they are
        // removed here by hand.
        Picker::setHook({});
        WindowRegistry::unregisterKind(QStringLiteral("Tbrwrepor"));
        QCOMPARE(storedParameters(QStringLiteral("Plantilla8")), QStringLiteral("orden.rpt"));
    }

    void showsTheRecordAndPostsEdits()
    {
        {
            // The record is written before the window exists, so the window has to load it rather
            // than create it.
            TableComponent &p = parameters();
            p.append();
            p.setValue(QStringLiteral("NOMBRE"), QStringLiteral("Laboratorio Norte"));
            p.setValue(QStringLiteral("PROVINCIA"), QStringLiteral("Soria"));
            p.setValue(QStringLiteral("Aivasa"), QStringLiteral("S"));
            p.setValue(QStringLiteral("upd"), QStringLiteral("D"));
            p.setValue(QStringLiteral("Ivan"), 21.5);
            p.setValue(QStringLiteral("infgen"), QStringLiteral("Producto a medida."));
            p.post();
        }
        ParametersWindow w(*m_lab->session);
        w.show();
        // Showing over an existing record puts the component straight into Edit.
        QCOMPARE(parameters().state(), TableComponent::State::Edit);
        QCOMPARE(w.focusWidget(), w.control<QLineEdit>(QStringLiteral("NOMBRE")));
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("NOMBRE"))->text(), QStringLiteral("Laboratorio Norte"));
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("NOMBRE"))->maxLength(), 35);
        QComboBox *province = w.control<QComboBox>(QStringLiteral("PROVINCIA"));
        QCOMPARE(province->currentText(), QStringLiteral("Soria"));
        QCOMPARE(province->itemText(1), QStringLiteral("Teruel"));
        QVERIFY(w.control<QCheckBox>(QStringLiteral("Aivasa"))->isChecked());
        QVERIFY(!w.control<QCheckBox>(QStringLiteral("Aivasb"))->isChecked());
        QVERIFY(w.control<QRadioButton>(QStringLiteral("updDescompuesto"))->isChecked());
        // 21.5 as stored shows as "21,5", with a decimal comma.
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("Ivan"))->text(), QStringLiteral("21,5"));
        QCOMPARE(w.control<QPlainTextEdit>(QStringLiteral("infgen"))->toPlainText(),
                 QStringLiteral("Producto a medida."));
        // Filling the controls must not mark the record modified.
        QVERIFY(!parameters().isModified());

        typeInto(w.control<QLineEdit>(QStringLiteral("NOMBRE")), QStringLiteral("Laboratorio Nórdico"));
        // Index 1 is Teruel, as the item check above shows.
        province->setCurrentIndex(1);
        w.control<QCheckBox>(QStringLiteral("Aivasb"))->click();
        w.control<QRadioButton>(QStringLiteral("updProtocolo"))->click();
        typeInto(w.control<QLineEdit>(QStringLiteral("Ivan")), QStringLiteral("10,5"));
        w.okButton()->click();

        QVERIFY(!w.isVisible());
        // Read through a separate connection, so these values prove OK posted the record. The
        // ticked Aivasb is stored as "S", the Protocolo radio as "P" and "10,5" as typed.
        QCOMPARE(storedParameters(QStringLiteral("NOMBRE;PROVINCIA;Aivasa;Aivasb;upd;Ivan;infgen")),
                 QStringLiteral("Laboratorio Nórdico|Teruel|S|S|P|10,5|Producto a medida."));
        QVERIFY(m_lab->prompts.prompts().isEmpty());
    }

    // A company without its parameters record gets one.
    void emptyTableGetsItsRecord()
    {
        ParametersWindow w(*m_lab->session);
        w.show();
        // With no record yet, showing appends one, so the component is in Insert.
        QCOMPARE(parameters().state(), TableComponent::State::Insert);
        typeInto(w.control<QLineEdit>(QStringLiteral("CIF")), QStringLiteral("B12345678"));
        w.okButton()->click();
        QCOMPARE(storedParameters(QStringLiteral("CIF")), QStringLiteral("B12345678"));
    }

    // The window outlives the company it showed: each showing edits the
    // company open then.
    void eachShowingEditsTheCompanyOpenThen()
    {
        ParametersWindow w(*m_lab->session);
        w.show();
        typeInto(w.control<QLineEdit>(QStringLiteral("NOMBRE")), QStringLiteral("Norte"));
        w.okButton()->click();
        m_lab->session->selectCompany(QStringLiteral("0002"));
        w.show();
        // 0002 has no parameters record, so the field starts empty instead of keeping "Norte" from
        // the first showing.
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("NOMBRE"))->text(), QString());
        typeInto(w.control<QLineEdit>(QStringLiteral("NOMBRE")), QStringLiteral("Sur"));
        w.okButton()->click();
        QCOMPARE(storedParameters(QStringLiteral("NOMBRE"), QStringLiteral("0002")), QStringLiteral("Sur"));
        QCOMPARE(storedParameters(QStringLiteral("NOMBRE"), QStringLiteral("0001")), QStringLiteral("Norte"));
    }

    // "Cancelar" abandons the record edit, but the e-mail settings are
    // saved on every closing.
    void cancelKeepsTheRecordButSavesEmail()
    {
        ParametersWindow w(*m_lab->session);
        w.show();
        typeInto(w.control<QLineEdit>(QStringLiteral("CIF")), QStringLiteral("B12345678"));
        typeInto(w.control<QLineEdit>(QStringLiteral("Servidor")), QStringLiteral("smtp.laboratorio.es"));
        w.control<QSpinBox>(QStringLiteral("Puerto"))->setValue(587);
        w.control<QComboBox>(QStringLiteral("Modo"))->setCurrentIndex(2);
        w.cancelButton()->click();

        QVERIFY(!w.isVisible());
        // Browse with no row means the inserted record was cancelled, not posted.
        QCOMPARE(parameters().state(), TableComponent::State::Browse);
        QVERIFY(parameters().isEmpty());
        QSettings ini(EmailSettings::iniFile(programFolder()), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Smtp/Servidor")).toString(), QStringLiteral("smtp.laboratorio.es"));
        QCOMPARE(ini.value(QStringLiteral("Smtp/Puerto")).toInt(), 587);
        // The mode is saved by its text: index 2 is "Explicito".
        QCOMPARE(ini.value(QStringLiteral("Smtp/Modo")).toString(), QStringLiteral("Explicito"));
    }

    // Unticking the generic e-mail box sends the SMTP values to the user's
    // own file from the next opening on; the shared values stay shared and
    // no password reaches an ini file.
    void untickedGenericEmailUsesTheUserFile()
    {
        ParametersWindow w(*m_lab->session);
        w.show();
        QVERIFY(w.control<QCheckBox>(QStringLiteral("EmailGenerico"))->isChecked());
        typeInto(w.control<QLineEdit>(QStringLiteral("Servidor")), QStringLiteral("smtp.comun.es"));
        typeInto(w.control<QLineEdit>(QStringLiteral("Password")), QStringLiteral("secreto-comun"));
        w.okButton()->click();

        w.show();
        // The password comes back from the secret store, since no ini file holds it.
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("Password"))->text(), QStringLiteral("secreto-comun"));
        w.control<QCheckBox>(QStringLiteral("EmailGenerico"))->click();
        typeInto(w.control<QLineEdit>(QStringLiteral("Servidor")), QStringLiteral("smtp.propio.es"));
        typeInto(w.control<QLineEdit>(QStringLiteral("Password")), QStringLiteral("secreto-propio"));
        // Cancelling still saves the e-mail settings, so the unticked box and the new values
        // persist.
        w.cancelButton()->click();

        w.show();
        QVERIFY(!w.control<QCheckBox>(QStringLiteral("EmailGenerico"))->isChecked());
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("Servidor"))->text(), QStringLiteral("smtp.propio.es"));
        QCOMPARE(w.control<QLineEdit>(QStringLiteral("Password"))->text(), QStringLiteral("secreto-propio"));
        w.cancelButton()->click();

        QSettings shared(EmailSettings::iniFile(programFolder()), QSettings::IniFormat);
        // The unticked box lives in the shared file, while the server typed afterwards went only
        // to the user's file and the shared server kept its value.
        QCOMPARE(shared.value(QStringLiteral("Smtp/Email generico")).toBool(), false);
        QCOMPARE(shared.value(QStringLiteral("Smtp/Servidor")).toString(), QStringLiteral("smtp.comun.es"));
        QSettings own(EmailSettings::iniFile(Tempresadlg::userSettingsFolder()), QSettings::IniFormat);
        QCOMPARE(own.value(QStringLiteral("Smtp/Servidor")).toString(), QStringLiteral("smtp.propio.es"));
        for (const QString &file : {EmailSettings::iniFile(programFolder()),
                                    EmailSettings::iniFile(Tempresadlg::userSettingsFolder())}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            // The raw file text is searched for the part both passwords share, so neither password
            // may appear in any form.
            QVERIFY2(!text.contains("secreto"), qPrintable(file));
        }
    }

    // A picture is stored as its file's bytes; a file that is no picture
    // is refused and the logo stays; "Eliminar imagen" empties it.
    // The window fits a 1366x768 screen (its title bar and a task bar
    // included) at its minimum and its proposed size, and the invoice
    // numbers of the automatic invoicing show whole at the minimum size.
    void fitsASmallScreen()
    {
        ParametersWindow w(*m_lab->session);
        w.show();
        // 768 - 40 - 30 = 698 pixels of height remain once the title bar and the task bar are
        // taken off; the full 1366 width stays.
        const QSize room(1366, 768 - 40 - 30);
        QVERIFY2(w.minimumSizeHint().height() <= room.height() && w.minimumSizeHint().width() <= room.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(w.minimumSizeHint().width()).arg(w.minimumSizeHint().height())));
        QVERIFY(w.sizeHint().height() <= room.height() && w.sizeHint().width() <= room.width());
        // Resizing to the minimum and processing events lets the layouts settle before any width
        // is measured.
        w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        for (const QString &field : {QStringLiteral("Seriea"), QStringLiteral("Serieb"), QStringLiteral("NFRA")}) {
            auto *edit = w.control<QLineEdit>(field);
            // Each field must fit ten digits in its own font at the minimum size.
            QVERIFY2(edit->contentsRect().width() >= edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")),
                     qPrintable(field));
        }
    }

    // A logo larger than its frame is shown whole, in its own proportions.
    void wideLogoKeepsItsProportions()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ancho.bmp"));
        // 800x200 is a 4:1 picture, wider than the logo frame.
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file, "BMP"));
        ParametersWindow w(*m_lab->session);
        w.show();
        w.imageFile = file;
        w.loadImageAction()->trigger();
        const QSize shown = w.logo()->pixmap().size();
        QVERIFY(shown.width() <= w.logo()->contentsRect().width());
        QVERIFY(shown.height() <= w.logo()->contentsRect().height());
        // The width fills the frame to within one pixel, so a wide picture is limited by its
        // width, not its height.
        QVERIFY(shown.width() >= w.logo()->contentsRect().width() - 1);
        // Four pixels of slack allow one pixel of height rounding times the 4:1 ratio.
        QVERIFY(qAbs(shown.width() - 4 * shown.height()) <= 4);
        w.cancelButton()->click();
    }

    void logo()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("logo.bmp"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(good, "BMP"));
        const QString bad = dir.filePath(QStringLiteral("logo.gif"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Text bytes under a .gif name: the extension alone must not make the file a picture.
            f.write("no es una imagen");
        }
        QFile goodFile(good);
        QVERIFY(goodFile.open(QIODevice::ReadOnly));
        const QByteArray goodBytes = goodFile.readAll();

        ParametersWindow w(*m_lab->session);
        w.show();
        w.imageFile = good;
        w.loadImageAction()->trigger();
        // LOGO holds the file's raw bytes, compared byte for byte, not a re-encoded image.
        QCOMPARE(parameters().value(QStringLiteral("LOGO")).toByteArray(), goodBytes);
        QCOMPARE(w.logo()->pixmap().size(), QSize(8, 6));

        for (const QString &file : {bad, dir.filePath(QStringLiteral("no-existe.bmp"))}) {
            // Prompts are cleared each round, so each bad file must give exactly one error.
            m_lab->prompts.clear();
            w.imageFile = file;
            w.loadImageAction()->trigger();
            QCOMPARE(shownPrompts(), QStringList{QStringLiteral("Error|Error al cargar imagen")});
            // A failed load leaves both the field and the shown picture as they were.
            QCOMPARE(parameters().value(QStringLiteral("LOGO")).toByteArray(), goodBytes);
            QCOMPARE(w.logo()->pixmap().size(), QSize(8, 6));
        }
        w.okButton()->click();
        // storedLogo reads through a new connection, proving OK posted the bytes.
        QCOMPARE(storedLogo(), goodBytes);

        w.show();
        QCOMPARE(w.logo()->pixmap().size(), QSize(8, 6));
        // Removing the picture clears the shown pixmap, and after OK the stored field reads back
        // empty.
        w.clearImageAction()->trigger();
        QVERIFY(w.logo()->pixmap().isNull());
        w.okButton()->click();
        QCOMPARE(storedLogo(), QByteArray());
    }

private:
    // Asks the session's current company on every call, so after selectCompany it refers to the
    // other company's component.
    TableComponent &parameters() { return m_lab->session->company()->component(QStringLiteral("parametros")); }
    QString programFolder() const { return m_lab->session->workspace().folder().root(); }

    // The stored values of `fields` (";"-separated), "|"-joined, read
    // through a connection of their own.
    QString storedParameters(const QString &fields, const QString &code = QStringLiteral("0001"))
    {
        // displayText returns values as shown, such as "10,5"; the default code 0001 is the
        // company init opens.
        std::unique_ptr<Database> db = m_lab->env.openCompany(code);
        TableComponent t(*db, QStringLiteral("parametros"));
        t.open();
        QStringList values;
        for (const QString &f : fields.split(QLatin1Char(';')))
            values.append(t.record().displayText(f));
        return values.join(QLatin1Char('|'));
    }
    QByteArray storedLogo()
    {
        // Reads LOGO as bytes from a fresh connection; an empty field gives an empty QByteArray.
        std::unique_ptr<Database> db = m_lab->env.openCompany();
        TableComponent t(*db, QStringLiteral("parametros"));
        t.open();
        return t.value(QStringLiteral("LOGO")).toByteArray();
    }
    // One "caption|text" entry per prompt, in the order asked, so a single comparison checks both.
    QStringList shownPrompts() const
    {
        QStringList out;
        for (const auto &p : m_lab->prompts.prompts())
            out.append(p.caption + QLatin1Char('|') + p.text);
        return out;
    }

    std::unique_ptr<ShellTestLab> m_lab;
};

// QTEST_MAIN supplies main() with a QApplication for the windows, focus and key events these tests
// drive.
QTEST_MAIN(TestCompanyParameters)
#include "tst_companyparameters.moc"

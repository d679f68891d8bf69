// The grid style sheets: the style file of the whole program, how a style
// dresses a grid and its footer, the style editor, and the export wizard of
// the list windows.

#include "exportdialog.h"
#include "gridexporter.h"
#include "gridstyle.h"
#include "scriptedpromptservice.h"
#include "styleeditordialog.h"
#include "testilo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using namespace molvar;

namespace {

using ColorMember = QColor GridStyle::*;

// A style unlike every built-in one in every field: an accented name with
// the characters a file format could trip on, a translucent colour, a
// colour left to the platform, both flags the other way round.
GridStyle unusualStyle()
{
    GridStyle style;
    style.name = QStringLiteral("Clínica/Norte; #1 = \"ñ\"");
    style.font = QFont(QStringLiteral("DejaVu Serif"));
    style.font.setPointSizeF(13.5);
    style.font.setBold(true);
    style.font.setItalic(true);
    style.font.setUnderline(true);
    style.text = QColor(0x01, 0x02, 0x03);
    style.background = QColor(0xfe, 0xfd, 0xfc);
    // Alpha 0x80: a saver that wrote only red, green and blue would lose it, and the loaded style
    // would then differ from the saved one.
    style.alternateBackground = QColor(0x10, 0x20, 0x30, 0x80);
    style.headerText = QColor(0x11, 0x22, 0x33);
    style.headerBackground = QColor(0x44, 0x55, 0x66);
    style.selectionText = QColor(0x77, 0x88, 0x99);
    style.selectionBackground = QColor(0xaa, 0xbb, 0xcc);
    style.footerText = QColor(0xdd, 0xee, 0xff);
    style.footerBackground = QColor(0x0f, 0x0e, 0x0d);
    // An invalid colour leaves the choice to the platform; the editor shows it as "Automático",
    // and saving and loading must keep it invalid.
    style.gridLines = QColor();
    // Both flags are the opposite of the standard style's: clicking each box once in an editor
    // opened on the standard style yields these same values.
    style.alternateRows = true;
    style.showGridLines = false;
    return style;
}

// A failed QVERIFY here returns from this helper only; the test is still marked failed, but the
// caller carries on with its next statement.
void writeText(const QString &file, const QByteArray &text)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
}

QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Makes a scripted prompt service current for one test.
class ScriptedPrompts
{
public:
    // The scripted service is declared before m_previous, so it already exists when its address is
    // installed. The destructor body restores the previous service before the member is destroyed,
    // so the installed instance never outlives it.
    ScriptedPrompts() : m_previous(PromptService::setInstance(&service)) {}
    ~ScriptedPrompts() { PromptService::setInstance(m_previous); }
    ScriptedPromptService service;

private:
    PromptService *m_previous;
};

// The style editor with the user at its choosers: each answers with the
// next value given (nothing: the user cancelled) and records what it was
// shown.
class ScriptedStyleEditor : public StyleEditorDialog
{
public:
    using StyleEditorDialog::StyleEditorDialog;

    // Set before a click; an empty optional makes the chooser report a cancel.
    std::optional<QColor> nextColor;
    std::optional<QFont> nextFont;
    QColor shownColor;
    QString shownTitle;

protected:
    // Records what the dialog passed in, so a test can check the current colour and the title of
    // the button that was clicked.
    std::optional<QColor> chooseColor(const QColor &current, const QString &title) override
    {
        shownColor = current;
        shownTitle = title;
        return nextColor;
    }
    std::optional<QFont> chooseFont(const QFont &) override { return nextFont; }
};

// The export wizard with the user at its file chooser.
class ScriptedExportDialog : public ExportDialog
{
public:
    using ExportDialog::ExportDialog;

    QString chosen;
    QString shownFile;

protected:
    // Returns the scripted choice; an empty string is what a cancelled chooser gives, and the
    // dialog must then keep its file.
    QString browseFile(const QString &current, GridExporter::Format) override
    {
        shownFile = current;
        return chosen;
    }
};

// Two rows of code and name.
std::unique_ptr<QStandardItemModel> clients()
{
    // Plain text items only, with no raw or format roles; the second name holds a semicolon, so
    // the CSV export must quote it.
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    model->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre")});
    model->appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("García"))});
    model->appendRow({new QStandardItem(QStringLiteral("2")), new QStandardItem(QStringLiteral("Núñez; hijos"))});
    return model;
}

} // namespace

// Needed so GridExporter::Format can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(GridExporter::Format)

class TestGridStyles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the style file ---------------------------------------------------

    void aMissingFileLeavesTheBuiltInStyles()
    {
        // A missing file still loads successfully: the list goes back to the four built-in styles,
        // the style set just before is dropped, and the file name is remembered.
        QTemporaryDir dir;
        Testilo styles;
        styles.setStyle(unusualStyle());
        const QString file = dir.filePath(QStringLiteral("ini/estilos.ini"));
        QVERIFY(styles.load(file));
        QCOMPARE(styles.file(), file);
        QCOMPARE(styles.names(), (QStringList{QStringLiteral("Estándar"), QStringLiteral("Clásico"),
                                              QStringLiteral("Azul"), QStringLiteral("Verde")}));
        // style() gives an empty result for a name not in the list, hence the negated check below.
        QCOMPARE(styles.style(QStringLiteral("Estándar")), GridStyle::standard());
        QVERIFY(!styles.style(unusualStyle().name));
    }

    void savedStylesLoadBackExactly()
    {
        QTemporaryDir dir;
        // The folder does not exist yet: saving creates it.
        const QString file = dir.filePath(QStringLiteral("programa/ini/estilos.ini"));
        // Zeta is added before the unusual style, and the loaded list must keep that order after
        // the built-ins even though it is not alphabetical.
        Testilo saved;
        GridStyle zeta = unusualStyle();
        zeta.name = QStringLiteral("Zeta");
        saved.setStyle(zeta);
        saved.setStyle(unusualStyle());
        // Setting a style whose name is already listed replaces it where it stands, so Azul stays
        // among the built-ins instead of being appended.
        GridStyle blue = *saved.style(QStringLiteral("Azul"));
        blue.headerBackground = QColor(0x12, 0x34, 0x56);
        blue.font = QFont(QStringLiteral("DejaVu Sans Mono"), 7);
        saved.setStyle(blue);
        // save must create the programa/ini folders on its way.
        QVERIFY(saved.save(file));

        Testilo loaded;
        QVERIFY(loaded.load(file));
        // In the order of the list, not alphabetical, and the changed
        // built-in style in its own place, once.
        QCOMPARE(loaded.names(), saved.names());
        QCOMPARE(loaded.names().mid(4), (QStringList{QStringLiteral("Zeta"), unusualStyle().name}));
        // Compared by name, so each built-in and added style must come back field by field, font
        // and translucent colour included.
        for (const QString &name : saved.names())
            QVERIFY2(loaded.style(name) == saved.style(name), qPrintable(name));
    }

    void savingAgainDropsTheOldContent()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("estilos.ini"));
        // The old file has a style group and a group that is no style; save replaces the file
        // whole, so neither one survives into the loaded list.
        writeText(file, "[Estilo9]\nNombre=Viejo\n[Otro]\nClave=1\n");
        Testilo styles;
        QVERIFY(styles.save(file));
        Testilo loaded;
        QVERIFY(loaded.load(file));
        // A fresh Testilo lists only the built-in styles.
        QCOMPARE(loaded.names(), Testilo().names());
    }

    void readsAHandWrittenFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("estilos.ini"));
        // Groups out of order (Estilo10 after Estilo2), a font with its
        // commas unquoted, a group that is no style and one without a name.
        writeText(file,
                  "[Estilo10]\nNombre=Tercero\n"
                  "[Estilo2]\nNombre=Segundo\nFuente=DejaVu Sans,11,-1,5,700,0,0,0,0,0,0,0,0,0,0,1\n"
                  "Texto=#ff0000\nFondoPie=\nFilasAlternas=true\n"
                  "[Estilo1]\nNombre=Primero\n"
                  "[Estilo3]\nTexto=#00ff00\n"
                  "[Varios]\nNombre=Ninguno\n");
        // Groups are ordered by the number after Estilo read as a number, so 1, 2, 10. Estilo3 has
        // no name and Varios is no style group, so neither is listed.
        Testilo styles;
        QVERIFY(styles.load(file));
        QCOMPARE(styles.names().mid(4),
                 (QStringList{QStringLiteral("Primero"), QStringLiteral("Segundo"), QStringLiteral("Tercero")}));
        const GridStyle second = *styles.style(QStringLiteral("Segundo"));
        // The font field is read as QFont's comma-separated string even without quotes; its weight
        // field of 700 makes it bold.
        QCOMPARE(second.font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(second.font.pointSize(), 11);
        QVERIFY(second.font.bold());
        QCOMPARE(second.text, QColor(Qt::red));
        // An empty value reads as an invalid colour, left to the platform, not as a malformed one
        // replaced by the standard colour.
        QVERIFY(!second.footerBackground.isValid());
        QVERIFY(second.alternateRows);
        // A key absent from the group takes the standard style's value.
        QCOMPARE(second.headerBackground, GridStyle::standard().headerBackground);
    }

    void aMalformedValueTakesTheStandardOne_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Each row is one bad value that the loader must replace with the standard one. For
        // example, #12345 has five hex digits and the quoted font string has only four fields.
        QTest::newRow("colour name") << QByteArray("Texto=verdoso");
        QTest::newRow("short colour") << QByteArray("FondoTitulos=#12345");
        QTest::newRow("font fields") << QByteArray("Fuente=\"Arial,10,-1,5\"");
        QTest::newRow("empty font") << QByteArray("Fuente=");
        QTest::newRow("flag") << QByteArray("FilasAlternas=quizá");
        QTest::newRow("other flag") << QByteArray("LineasVisibles=2");
    }
    void aMalformedValueTakesTheStandardOne()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("estilos.ini"));
        // The group holds only a name and the bad line, so apart from its name the whole style
        // must equal the standard one.
        writeText(file, "[Estilo1]\nNombre=Roto\n" + line + "\n");
        Testilo styles;
        QVERIFY(styles.load(file));
        GridStyle expected = GridStyle::standard();
        expected.name = QStringLiteral("Roto");
        QCOMPARE(styles.style(QStringLiteral("Roto")), expected);
    }

    void anUnwritableFileIsReported()
    {
        QTemporaryDir dir;
        // A file where the folder of the styles should be.
        writeText(dir.filePath(QStringLiteral("ini")), "x");
        // A plain file named ini blocks creating the folder, so save must return false.
        QVERIFY(!Testilo().save(dir.filePath(QStringLiteral("ini/estilos.ini"))));
    }

    void anUnnamedStyleIsNotListed()
    {
        Testilo styles;
        GridStyle unnamed = unusualStyle();
        unnamed.name.clear();
        styles.setStyle(unnamed);
        // A style with an empty name is not added, so the list stays the built-in one.
        QCOMPARE(styles.names(), Testilo().names());
    }

    // --- dressing a grid ---------------------------------------------------

    void dressesAGrid()
    {
        const auto model = clients();
        QTableView view;
        view.setModel(model.get());
        const GridStyle style = unusualStyle();
        style.applyTo(view);

        // Both the active and inactive colour groups are checked, so the colours hold when the
        // window loses focus.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QPalette palette = view.palette();
            QCOMPARE(palette.color(group, QPalette::Text), style.text);
            QCOMPARE(palette.color(group, QPalette::Base), style.background);
            QCOMPARE(palette.color(group, QPalette::AlternateBase), style.alternateBackground);
            QCOMPARE(palette.color(group, QPalette::Highlight), style.selectionBackground);
            QCOMPARE(palette.color(group, QPalette::HighlightedText), style.selectionText);
            // The header has its own palette: headerBackground and headerText go to its Button and
            // ButtonText roles.
            QCOMPARE(view.horizontalHeader()->palette().color(group, QPalette::Button), style.headerBackground);
            QCOMPARE(view.horizontalHeader()->palette().color(group, QPalette::ButtonText), style.headerText);
        }
        QCOMPARE(view.font(), style.font);
        QCOMPARE(view.horizontalHeader()->font(), style.font);
        // alternateRows and showGridLines map onto the view's alternating row colours and its
        // grid.
        QVERIFY(view.alternatingRowColors());
        QVERIFY(!view.showGrid());
    }

    // A style replaces the earlier one whole: what the new one leaves to
    // the platform goes back to the platform's look.
    void aNewStyleReplacesTheOldOne()
    {
        const auto model = clients();
        QTableView view;
        view.setModel(model.get());
        // Shown, as in a list window: showing polishes the view and its
        // header under the first style sheet.
        unusualStyle().applyTo(view);
        // Showing the view polishes it and its header under the first style sheet, and the second
        // style must still take effect after that.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The standard style with three colours made invalid; where a colour is invalid, the view
        // must return to what the application palette gives for that widget.
        GridStyle plain = GridStyle::standard();
        plain.background = QColor();
        plain.headerBackground = QColor();
        plain.headerText = QColor();
        plain.applyTo(view);

        // QApplication::palette(widget) is the default palette for that widget's class, which is
        // the platform look.
        QCOMPARE(view.palette().color(QPalette::Base), QApplication::palette(&view).color(QPalette::Base));
        QCOMPARE(view.palette().color(QPalette::Text), plain.text);
        QCOMPARE(view.horizontalHeader()->palette().color(QPalette::Button),
                 QApplication::palette(view.horizontalHeader()).color(QPalette::Button));
        // From the unusual flags back to the standard ones: alternating rows off, grid on.
        QVERIFY(!view.alternatingRowColors());
        QVERIFY(view.showGrid());
        // The view's style sheet must no longer mention the earlier background, so the new style's
        // sheet replaces the old one instead of adding to it.
        QVERIFY(!view.styleSheet().contains(unusualStyle().background.name()));
    }

    // What the user sees: the cells and the titles painted in the style's
    // colours, whatever the platform's style does with palettes.
    void aDressedGridIsPaintedInItsColours()
    {
        const auto model = clients();
        QTableView view;
        view.setModel(model.get());
        // Sized so the two rows leave empty space below them. The last section stretches, so the
        // right end of the header is title background with no text.
        view.resize(400, 200);
        view.horizontalHeader()->setStretchLastSection(true);
        GridStyle style = GridStyle::standard();
        style.background = QColor(0x20, 0x80, 0x20);
        style.headerBackground = QColor(0x80, 0x20, 0x20);
        style.applyTo(view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // The grab is in device pixels, so the logical points below are scaled by its device pixel
        // ratio. For example, at ratio 2 a point at (394, 10) is read at (788, 20).
        const QImage image = view.grab().toImage();
        const QHeaderView *header = view.horizontalHeader();
        // Right of the last title's text and below the last row: no text.
        const QPoint title = header->mapTo(&view, QPoint(header->width() - 6, header->height() / 2));
        const QPoint empty = view.viewport()->mapTo(&view, QPoint(view.viewport()->width() - 6,
                                                                 view.viewport()->height() - 6));
        QCOMPARE(image.pixelColor(title * image.devicePixelRatio()), style.headerBackground);
        QCOMPARE(image.pixelColor(empty * image.devicePixelRatio()), style.background);
    }

    void dressesAFooter()
    {
        QLabel footer(QStringLiteral("Total"));
        const GridStyle style = unusualStyle();
        // The footer takes footerBackground as its window colour; autoFillBackground must be on,
        // or a label would not paint that colour.
        style.applyToFooter(footer);
        QCOMPARE(footer.palette().color(QPalette::Window), style.footerBackground);
        QCOMPARE(footer.palette().color(QPalette::WindowText), style.footerText);
        QVERIFY(footer.autoFillBackground());
        QCOMPARE(footer.font(), style.font);
    }

    // --- the style editor --------------------------------------------------

    void eachColourButtonEditsItsColour_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // One row per colour field, named by its key; the key is also the button's object name,
        // which is how the test finds the button.
        for (const GridStyle::ColorField &field : GridStyle::colorFields())
            QTest::newRow(field.key.data()) << QString(field.key) << field.title;
    }
    void eachColourButtonEditsItsColour()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        const GridStyle original = unusualStyle();
        ScriptedStyleEditor editor(original);
        const auto &fields = GridStyle::colorFields();
        // The field's member pointer lets one test read and write whichever colour the row names.
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto &f) { return f.key == key; });
        QPushButton *button = editor.findChild<QPushButton *>(key);
        QVERIFY(button);

        editor.nextColor = QColor(0x5a, 0x6b, 0x7c);
        QTest::mouseClick(button, Qt::LeftButton);
        // The chooser must be shown the field's current colour and the field's title.
        QCOMPARE(editor.shownColor, original.*field->member);
        QCOMPARE(editor.shownTitle, title);
        GridStyle expected = original;
        expected.*field->member = QColor(0x5a, 0x6b, 0x7c);
        QCOMPARE(editor.style(), expected);
        // The button shows the new colour as an upper-case #RRGGBB code.
        QCOMPARE(button->text(), QStringLiteral("#5A6B7C"));

        // The user cancels the chooser: the colour stays.
        editor.nextColor.reset();
        // nextColor is now empty, so this click is a cancel and the style must not change.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(editor.style(), expected);
    }

    void theEditorReturnsTheEditedStyle()
    {
        ScriptedStyleEditor editor(GridStyle::standard());
        GridStyle expected = GridStyle::standard();
        expected.font = QFont(QStringLiteral("DejaVu Serif"), 15);
        expected.alternateRows = true;
        expected.showGridLines = false;

        editor.nextFont = expected.font;
        // The font chooser returns nextFont; each check box below is clicked once, which turns the
        // standard flags over.
        QTest::mouseClick(editor.fontButton(), Qt::LeftButton);
        editor.alternateRowsBox()->click();
        editor.gridLinesBox()->click();
        editor.nextColor = QColor(0x11, 0x22, 0x33);
        // Colour buttons are looked up by field key; Fondo is the one for the background, as the
        // expected change shows.
        QTest::mouseClick(editor.colorButton(QLatin1String("Fondo")), Qt::LeftButton);
        expected.background = QColor(0x11, 0x22, 0x33);
        // OK accepts the dialog, and style() still gives the edited style afterwards.
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);

        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.style(), expected);
        // The preview shows the style being edited.
        QCOMPARE(editor.preview()->palette().color(QPalette::Base), expected.background);
        QCOMPARE(editor.preview()->font(), expected.font);
        QVERIFY(editor.preview()->alternatingRowColors());
        QVERIFY(!editor.preview()->showGrid());
    }

    void theEditorShowsAStyleSetLater()
    {
        ScriptedStyleEditor editor(GridStyle::standard());
        // setStyle after construction must refresh the check boxes, the colour buttons and the
        // preview footer, not only the stored style.
        editor.setStyle(unusualStyle());
        QCOMPARE(editor.style(), unusualStyle());
        QCOMPARE(editor.alternateRowsBox()->isChecked(), unusualStyle().alternateRows);
        QCOMPARE(editor.gridLinesBox()->isChecked(), unusualStyle().showGridLines);
        // The grid-line colour is invalid in the unusual style, so its button shows the word
        // Automático instead of a code.
        QCOMPARE(editor.colorButton(QLatin1String("LineasRejilla"))->text(), QStringLiteral("Automático"));
        QCOMPARE(editor.previewFooter()->palette().color(QPalette::Window), unusualStyle().footerBackground);
    }

    // --- the export wizard -------------------------------------------------

    void startsWithTheProposedFileInItsFormat_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<GridExporter::Format>("format");
        QTest::addColumn<QString>("file");
        // The starting file follows from the proposed one: an .xls file becomes .xlsx and
        // Workbook, .htm is kept and read as HTML, and a name without extension gets .xlsx.
        QTest::newRow("old workbook") << QStringLiteral("/programa/exportar/exportar.xls")
                                      << GridExporter::Format::Workbook
                                      << QStringLiteral("/programa/exportar/exportar.xlsx");
        QTest::newRow("csv") << QStringLiteral("/programa/exportar/exportar.csv") << GridExporter::Format::Csv
                             << QStringLiteral("/programa/exportar/exportar.csv");
        QTest::newRow("htm") << QStringLiteral("/programa/exportar/exportar.htm") << GridExporter::Format::Html
                             << QStringLiteral("/programa/exportar/exportar.htm");
        QTest::newRow("no extension") << QStringLiteral("/programa/exportar/exportar")
                                      << GridExporter::Format::Workbook
                                      << QStringLiteral("/programa/exportar/exportar.xlsx");
    }
    void startsWithTheProposedFileInItsFormat()
    {
        QFETCH(QString, proposed);
        QFETCH(GridExporter::Format, format);
        QFETCH(QString, file);
        const auto model = clients();
        // Arguments: the model, the columns in export order, the proposed file, and the title.
        ExportDialog dialog(*model, {0, 1}, proposed, QStringLiteral("Clientes"));
        QCOMPARE(dialog.format(), format);
        QCOMPARE(dialog.fileName(), file);
        QCOMPARE(dialog.formatBox()->currentText(), ExportDialog::formatTitle(format));
        // The edit shows native separators, while fileName() keeps forward slashes.
        QCOMPARE(dialog.fileEdit()->text(), QDir::toNativeSeparators(file));
    }

    void theExtensionFollowsTheFormat_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<GridExporter::Format>("format");
        QTest::addColumn<QString>("file");
        // Changing the format swaps the extension. An upper-case known extension is still
        // recognised and replaced, while an unknown one such as .2024 is kept and the new one is
        // appended; a dot in a folder name is not taken for an extension.
        const QString xls = QStringLiteral("/p/exportar/exportar.xls");
        QTest::newRow("xls, workbook") << xls << GridExporter::Format::Workbook << QStringLiteral("/p/exportar/exportar.xlsx");
        QTest::newRow("xls, csv") << xls << GridExporter::Format::Csv << QStringLiteral("/p/exportar/exportar.csv");
        QTest::newRow("xls, html") << xls << GridExporter::Format::Html << QStringLiteral("/p/exportar/exportar.html");
        QTest::newRow("csv, workbook") << QStringLiteral("/p/lista.csv") << GridExporter::Format::Workbook
                                       << QStringLiteral("/p/lista.xlsx");
        QTest::newRow("txt, html") << QStringLiteral("/p/lista.txt") << GridExporter::Format::Html
                                   << QStringLiteral("/p/lista.html");
        QTest::newRow("upper case") << QStringLiteral("/p/LISTA.HTML") << GridExporter::Format::Csv
                                    << QStringLiteral("/p/LISTA.csv");
        QTest::newRow("dotted name") << QStringLiteral("/p/lista.2024") << GridExporter::Format::Html
                                     << QStringLiteral("/p/lista.2024.html");
        QTest::newRow("dotted folder") << QStringLiteral("/p/v1.2/lista") << GridExporter::Format::Csv
                                       << QStringLiteral("/p/v1.2/lista.csv");
    }
    void theExtensionFollowsTheFormat()
    {
        QFETCH(QString, proposed);
        QFETCH(GridExporter::Format, format);
        QFETCH(QString, file);
        const auto model = clients();
        ExportDialog dialog(*model, {0, 1}, proposed, QStringLiteral("Clientes"));
        // As the user does it: through the list of formats.
        const int other = (dialog.formatBox()->findData(int(format)) + 1) % dialog.formatBox()->count();
        dialog.formatBox()->setCurrentIndex(other);
        dialog.formatBox()->setCurrentIndex(dialog.formatBox()->findData(int(format)));
        QCOMPARE(dialog.format(), format);
        QCOMPARE(dialog.fileName(), file);
        QCOMPARE(dialog.fileEdit()->text(), QDir::toNativeSeparators(file));
    }

    void aTypedFileChoosesItsFormat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<GridExporter::Format>("format");
        QTest::addColumn<QString>("file");
        // Typed names are resolved against the folder of the current file, /p/exportar, and the
        // extension picks the format; without one, the current HTML format stays and .html is
        // added.
        QTest::newRow("csv") << QStringLiteral("datos.csv") << GridExporter::Format::Csv
                             << QStringLiteral("/p/exportar/datos.csv");
        QTest::newRow("relative folder") << QStringLiteral("sub/datos.htm") << GridExporter::Format::Html
                                         << QStringLiteral("/p/exportar/sub/datos.htm");
        QTest::newRow("old workbook") << QStringLiteral("/otro/datos.xls") << GridExporter::Format::Workbook
                                      << QStringLiteral("/otro/datos.xlsx");
        QTest::newRow("no extension") << QStringLiteral("/otro/datos") << GridExporter::Format::Html
                                      << QStringLiteral("/otro/datos.html");
    }
    void aTypedFileChoosesItsFormat()
    {
        QFETCH(QString, typed);
        QFETCH(GridExporter::Format, format);
        QFETCH(QString, file);
        const auto model = clients();
        ExportDialog dialog(*model, {0, 1}, QStringLiteral("/p/exportar/exportar.html"), QStringLiteral("Clientes"));
        dialog.fileEdit()->setText(typed);
        // setText does not emit editingFinished, so it is emitted by hand, as when the user leaves
        // the field.
        Q_EMIT dialog.fileEdit()->editingFinished();
        QCOMPARE(dialog.format(), format);
        QCOMPARE(dialog.fileName(), file);
    }

    void browsesForTheFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<GridExporter::Format>("format");
        QTest::addColumn<QString>("file");
        // The chooser is always shown the file with its extension already corrected; an empty
        // answer keeps that file and its format.
        QTest::newRow("chosen") << QStringLiteral("/q/informe.html") << GridExporter::Format::Html
                                << QStringLiteral("/q/informe.html");
        QTest::newRow("cancelled") << QString() << GridExporter::Format::Workbook
                                   << QStringLiteral("/p/exportar/exportar.xlsx");
    }
    void browsesForTheFile()
    {
        QFETCH(QString, chosen);
        QFETCH(GridExporter::Format, format);
        QFETCH(QString, file);
        const auto model = clients();
        ScriptedExportDialog dialog(*model, {0, 1}, QStringLiteral("/p/exportar/exportar.xls"),
                                    QStringLiteral("Clientes"));
        dialog.chosen = chosen;
        QTest::mouseClick(dialog.browseButton(), Qt::LeftButton);
        QCOMPARE(dialog.shownFile, QStringLiteral("/p/exportar/exportar.xlsx"));
        QCOMPARE(dialog.format(), format);
        QCOMPARE(dialog.fileName(), file);
    }

    void exportsTheGrid_data()
    {
        QTest::addColumn<GridExporter::Format>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Each row gives the expected file name and a fragment of its content. The CSV fragment
        // has name before code, CRLF line ends, and the name holding a semicolon in quotes.
        QTest::newRow("workbook") << GridExporter::Format::Workbook << QStringLiteral("exportar.xlsx")
                                  << QByteArray("PK\x03\x04");
        QTest::newRow("csv") << GridExporter::Format::Csv << QStringLiteral("exportar.csv")
                             << QByteArray("\xEF\xBB\xBFNombre;C\xC3\xB3" "digo\r\nGarc\xC3\xAD" "a;1\r\n\"N\xC3\xBA\xC3\xB1"
                                           "ez; hijos\";2\r\n");
        QTest::newRow("html") << GridExporter::Format::Html << QStringLiteral("exportar.html")
                              << QByteArray("<title>Clientes</title>");
    }
    void exportsTheGrid()
    {
        QFETCH(GridExporter::Format, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // Prompts go to the scripted service for this test only.
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        const auto model = clients();
        // The export folder does not exist yet.
        ExportDialog dialog(*model, {1, 0}, dir.filePath(QStringLiteral("exportar/exportar.xls")),
                            QStringLiteral("Clientes"));
        // setFormat gives the file the extension of the chosen format, so the file checked is
        // exportar/ followed by the row's name, not the proposed .xls.
        dialog.setFormat(format);
        // A successful export accepts the dialog and tells the user with an information prompt
        // that names the file in native separators.
        QVERIFY(dialog.exportNow());

        const QString file = dir.filePath(QStringLiteral("exportar/") + name);
        QVERIFY(readAll(file).contains(content));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prompts.service.last().caption, QStringLiteral("Exportar"));
        QCOMPARE(prompts.service.last().text,
                 QStringLiteral("Exportación terminada: ") + QDir::toNativeSeparators(file));
        QCOMPARE(prompts.service.last().icon, PromptService::Icon::Information);
    }

    void aFailedExportStaysOpen_data()
    {
        QTest::addColumn<QString>("occupied");
        QTest::addColumn<bool>("occupiedByAFolder");
        QTest::addColumn<GridExporter::Format>("format");
        QTest::addColumn<QString>("text");
        // Each row blocks the export in one way: a folder where the file should be, a file where
        // the folder should be, or no file at all.
        QTest::newRow("file is a folder, workbook")
            << QStringLiteral("exportar/exportar.xlsx") << true << GridExporter::Format::Workbook << QString();
        QTest::newRow("file is a folder, csv")
            << QStringLiteral("exportar/exportar.csv") << true << GridExporter::Format::Csv << QString();
        QTest::newRow("folder is a file")
            << QStringLiteral("exportar") << false << GridExporter::Format::Html << QString();
        QTest::newRow("no file") << QString() << false << GridExporter::Format::Csv
                                 << QStringLiteral("Indique el archivo de destino.");
    }
    void aFailedExportStaysOpen()
    {
        QFETCH(QString, occupied);
        QFETCH(bool, occupiedByAFolder);
        QFETCH(GridExporter::Format, format);
        QFETCH(QString, text);
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        // Builds the obstacle named by the row before the dialog exists.
        if (occupiedByAFolder)
            QVERIFY(QDir().mkpath(dir.filePath(occupied)));
        else if (!occupied.isEmpty())
            writeText(dir.filePath(occupied), "x");
        const auto model = clients();
        ExportDialog dialog(*model, {0, 1}, dir.filePath(QStringLiteral("exportar/exportar.xls")),
                            QStringLiteral("Clientes"));
        dialog.setFormat(format);
        // Only the last row clears the file name, which must give the fixed message below.
        if (occupied.isEmpty())
            dialog.setFileName(QString());

        QVERIFY(!dialog.exportNow());
        // The dialog was never accepted, so its result keeps the rejected default.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.service.last().caption, QStringLiteral("Error"));
        // No success prompt may appear before or instead of the error.
        for (const auto &prompt : prompts.service.prompts())
            QVERIFY(prompt.caption != QStringLiteral("Exportar"));
        QCOMPARE(prompts.service.last().icon, PromptService::Icon::Error);
        // System error texts vary, so rows without a text only require that some message is shown.
        if (text.isEmpty())
            QVERIFY(!prompts.service.last().text.isEmpty());
        else
            QCOMPARE(prompts.service.last().text, text);
    }

    void theButtonsExportOrCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("written");
        // Buttons are found by object name; only Exportar writes the file.
        QTest::newRow("Exportar") << QStringLiteral("exportar") << int(QDialog::Accepted) << true;
        QTest::newRow("Cancelar") << QStringLiteral("cancelar") << int(QDialog::Rejected) << false;
    }
    void theButtonsExportOrCancel()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(bool, written);
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        const auto model = clients();
        ExportDialog dialog(*model, {0, 1}, dir.filePath(QStringLiteral("exportar/exportar.csv")),
                            QStringLiteral("Clientes"));
        // The caller's modal loop: the dialog ends as its button makes it.
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        // Either button closes the dialog, with the result the row names.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("exportar/exportar.csv"))), written);
    }
};

QTEST_MAIN(TestGridStyles)
#include "tst_gridstyles.moc"

#pragma once

#include "reportdefinition.h"

#include <QDialog>
#include <QByteArray>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;

namespace molvar {

class CompanySession;

// The report designer: one report file of the REPORT folder, edited as a
// tree of bands, the items of the selected band with their properties, the
// page set-up and the data sets with their parameters. No canvas: geometry
// is typed in millimetres. "Probar" runs the current data set's SELECT on
// the read-only path of the current company and shows its first rows;
// "Vista previa" runs the report as it stands (saved or not) through
// ReportLauncher. Saving follows ReportDesignerSave (names confined to the
// folder, overwrite asked). savedFile() is the last file name saved, empty
// when the user saved nothing.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // `file` is a name in the REPORT folder; empty starts a new report.
    ReportDesigner(CompanySession &session, const QString &file = QString(), QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Diseñador de informes"); }
    static QString discardQuestion()
    {
        return QStringLiteral("El informe tiene cambios sin guardar. ¿Desea descartarlos?");
    }

    QString savedFile() const { return m_savedFile; }
    QString currentFile() const { return m_file; }
    const ReportDefinition &definition() const { return m_definition; }

    void newReport();
    // False when the file could not be read (the user has been told).
    bool open(const QString &file);
    // Under the current name, or asking one when the report has none.
    bool save();
    bool saveAs(const QString &name);
    void preview();
    void testDataSet();
    // Whether the report differs from what was last opened, started or
    // saved (the parameters as typed included).
    bool hasUnsavedChanges() const;
    // True when nothing would be lost, or the user agrees to lose it.
    // "Nuevo", "Abrir", "Cerrar" and closing the window ask it first.
    bool mayDiscardChanges();

    void reject() override;

    // The widgets the tests fill in as a user would.
    QTreeWidget *bandTree() const { return m_bands; }
    QListWidget *itemList() const { return m_items; }
    QListWidget *dataSetList() const { return m_dataSets; }
    QTableWidget *testRows() const { return m_testRows; }
    QLineEdit *textEdit() const { return m_text; }
    QPlainTextEdit *sqlEdit() const { return m_sql; }
    QLineEdit *bandDataSetEdit() const { return m_bandDataSet; }
    QLineEdit *groupExpressionEdit() const { return m_groupExpression; }

    void addBand(int kind);
    void removeBand();
    void addItem(int kind);
    void removeItem();
    void addDataSet();
    void removeDataSet();

    // The choices of the band palette, in the order of addBand(kind).
    enum BandKind { PageHeader, ColumnHeader, BodyHeader, Detail, BodyFooter, Group, Summary, PageFooter };

private:
    // Where a band of the tree lives in the definition: a top band, or a
    // band of the body (or of one of its sub-details, by `path`), or a
    // group's header or footer.
    struct BandSlot
    {
        int kind = PageHeader; // a BandKind; Group with `header` for its header or footer
        QList<int> path;       // sub-detail indices from the body
        int group = -1;
        bool header = true;
    };

    void buildUi();
    void showDefinition();
    void fillBandTree();
    void showBand();
    void fillItems();
    void showItem();
    void showPage();
    void readPage();
    void showDataSet();
    void showParameters();
    bool readParameters();
    // The parameters table as typed; false (and `error`) on a bad type.
    bool typedParameters(QList<ReportParameter> *read, QString *error) const;
    void markClean();
    void updateTitle();
    ReportDataBand *dataBand(const QList<int> &path);
    ReportBand *band(const BandSlot &slot);
    ReportBand *currentBand();
    ReportItem *currentItem();
    int currentBandSlot() const;
    void itemChanged();
    void bandChanged();
    void dataSetChanged();

    CompanySession &m_session;
    QString m_folder;
    QString m_file;
    QString m_savedFile;
    ReportDefinition m_definition;
    QList<BandSlot> m_slots;
    bool m_loading = false;
    QByteArray m_clean; // the file as last opened, started or saved

    QLineEdit *m_title = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_paperWidth = nullptr;
    QDoubleSpinBox *m_paperHeight = nullptr;
    QDoubleSpinBox *m_margins[4] = {};

    QTreeWidget *m_bands = nullptr;
    QComboBox *m_bandPalette = nullptr;
    QLineEdit *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QCheckBox *m_bandVisible = nullptr;
    QLineEdit *m_bandDataSet = nullptr;
    QLineEdit *m_groupExpression = nullptr;
    QCheckBox *m_groupNewPage = nullptr;

    QListWidget *m_items = nullptr;
    QComboBox *m_itemPalette = nullptr;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_geometry[4] = {};
    QLineEdit *m_text = nullptr;
    QLineEdit *m_field = nullptr;
    QLineEdit *m_expression = nullptr;
    QLineEdit *m_mask = nullptr;
    QLineEdit *m_fontFamily = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QComboBox *m_alignment = nullptr;
    QCheckBox *m_visible = nullptr;

    QListWidget *m_dataSets = nullptr;
    QLineEdit *m_dataSetName = nullptr;
    QPlainTextEdit *m_sql = nullptr;
    QTableWidget *m_parameters = nullptr;
    QTableWidget *m_testRows = nullptr;
};

} // namespace molvar

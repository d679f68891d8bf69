#pragma once

#include <QDialog>
#include <QMap>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace molvar {

class CompanySession;
class Database;
class MaintenanceMode;

// "Verificación y Regeneración de Ficheros": the tables of the current
// company or of the global database, one at a time or all in turn, with
// their properties, the four progress bars and the outcome. The work is
// TableRepair's. A rebuild needs every other window of this workstation
// closed (they read the tables being replaced) and no other workstation on
// the company: the rebuild puts the database in maintenance for as long as
// it runs (MaintenanceMode), so that no workstation opens it meanwhile and
// one that tries is told why.
class Tregendb : public QDialog
{
    Q_OBJECT

public:
    explicit Tregendb(CompanySession &session, QWidget *parent = nullptr);
    ~Tregendb() override;

    QRadioButton *companyChoice() const { return m_companyChoice; }
    QRadioButton *globalChoice() const { return m_globalChoice; }
    QComboBox *tableBox() const { return m_table; }
    QLineEdit *locationBox() const { return m_location; }
    QPushButton *verifyButton() const { return m_verify; }
    QPushButton *rebuildButton() const { return m_rebuild; }
    QPushButton *verifyAllButton() const { return m_verifyAll; }
    QPushButton *rebuildAllButton() const { return m_rebuildAll; }
    QLabel *outcomeLabel() const { return m_outcome; }
    QLabel *propertyLabel(const QString &caption) const { return m_properties.value(caption); }
    QProgressBar *overallBar() const { return m_overall; }
    QTreeWidget *resultList() const { return m_results; }

    static QString rebuildOthersOpenMessage()
    {
        return QStringLiteral("Cierre las demás ventanas antes de reconstruir tablas.");
    }

private:
    Database *database() const;
    void fillTables();
    void chooseTable(int index);
    void clearProgress();
    bool verifyCurrent();
    enum class Outcome { Done, Failed, Stopped };
    Outcome rebuildCurrent();
    // Starts maintenance on `db` unless it is already on; false (said) when
    // another workstation has it open.
    bool enterMaintenance(Database &db);
    void showProgress(int phase, int percent);
    void runAll(bool rebuild);
    void addResult(const QString &table, const QString &outcome, const QString &detail);

    CompanySession &m_session;
    std::unique_ptr<MaintenanceMode> m_maintenance;
    QRadioButton *m_companyChoice = nullptr;
    QRadioButton *m_globalChoice = nullptr;
    QComboBox *m_table = nullptr;
    QLineEdit *m_location = nullptr;
    QMap<QString, QLabel *> m_properties;
    QPushButton *m_verify = nullptr;
    QPushButton *m_rebuild = nullptr;
    QPushButton *m_verifyAll = nullptr;
    QPushButton *m_rebuildAll = nullptr;
    QProgressBar *m_header = nullptr;
    QProgressBar *m_indexes = nullptr;
    QProgressBar *m_data = nullptr;
    QProgressBar *m_creation = nullptr;
    QProgressBar *m_overall = nullptr;
    QLabel *m_outcome = nullptr;
    QTreeWidget *m_results = nullptr;
};

} // namespace molvar

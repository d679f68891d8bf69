#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace molvar {

class CompanySession;

// The company list: how a company is chosen at start and changed later.
// Shown modally; it ends only by selecting a company (result Selected) or
// by "Salir" (Quit, the program ends). A selection that fails has been
// shown to the user and ends the program too (Failed).
//
// Grid keys: Enter or a double click selects, "+" creates, "-" deletes.
class Tbrwemp : public QDialog
{
    Q_OBJECT

public:
    enum Outcome { Selected = 1, Quit = 2, Failed = 3 };

    explicit Tbrwemp(CompanySession &session, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QProgressBar *progressBar() const { return m_progress; }
    // The buttons by hint: "Seleccionar empresa", "Crear nueva empresa",
    // "Eliminar empresa", "Fijar como empresa de trabajo", "Salir".
    QPushButton *button(const QString &hint) const;

    // The code of the current row; empty when the list is empty.
    QString currentCode() const;
    void setCurrentCode(const QString &code);

    // Nothing happens on an empty list. Otherwise the company module is
    // pointed at the current company, General/Empresa names it and the
    // window closes.
    void selectCompany();
    void createCompany();
    void deleteCompany();
    void fixAsWorkCompany();
    void quit();

    // Only selecting or "Salir" close the list.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // Centred on the screen, whatever the main window's state at start-up.
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    QPushButton *addButton(const QString &hint);

    CompanySession &m_session;
    QTableWidget *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace molvar

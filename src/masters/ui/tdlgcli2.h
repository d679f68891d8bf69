#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace molvar {

class Database;

// "Buscar clientes que contengan ...": the patients whose name contains
// the first text and the second one. A double click on a row hands its
// code (and name) back as the chosen patient and closes the dialog; the
// chosen patient is cleared when the dialog shows.
class Tdlgcli2 : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgcli2(Database &db, QWidget *parent = nullptr);

    QLineEdit *firstText() const { return m_first; }
    QLineEdit *secondText() const { return m_second; }
    QPushButton *searchButton() const { return m_search; }
    QTableWidget *grid() const { return m_grid; }

    // "Buscar": nothing while the first text is empty.
    void search();
    // Hands the row's patient back and closes.
    void chooseRow(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Database &m_db;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_close = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace molvar

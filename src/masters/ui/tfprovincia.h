#pragma once

#include <QWidget>

#include <memory>

class QTableView;

namespace molvar {

class DataModule;
class TableComponent;
class TableModel;

// The provinces, shown only: a tool window that stays on top, centred on
// the screen, over the global provinces table, with "Salir". Its second
// button, "Editar provincia en curso", has no action. It is destroyed when
// closed; the main window shows the open one rather than a second.
class Tfprovincia : public QWidget
{
    Q_OBJECT

public:
    explicit Tfprovincia(DataModule &globals, QWidget *parent = nullptr);
    ~Tfprovincia() override;

    QTableView *grid() const { return m_grid; }
    TableModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<TableComponent> m_cursor; // the window's own
    QTableView *m_grid = nullptr;
    TableModel *m_model = nullptr;
};

} // namespace molvar

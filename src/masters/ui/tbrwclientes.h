#pragma once

#include "twndbrowers.h"

#include <QList>

class QTabBar;

namespace molvar {

class CompanySession;
class Record;

// The patients' lookup list window "Clientes - Pacientes" (Twndbrowers
// family), mostly a selection window of the report ranges:
//  - orders "Código ", "Nombre" (NOM) and "Nif" (nifcli); it starts by
//    code, and in selection mode by name unless the caller's code-order
//    flag is set;
//  - several rows may be selected;
//  - alphabet tabs under the grid: a letter shows, in name order, the
//    names from the letter up to the letter + "zzz"; "*" shows them all.
//    The letter belongs to the name order: choosing another order goes
//    back to "*";
//  - "Nuevo" goes to the code order and presets the company's province
//    and town; "Configurar", "Filtrar registro según criterios", "E-mail /
//    Sms" (the selected rows to tmpenvio, then the messaging window) and
//    "Busquedas atípicas" (Tdlgcli2);
//  - the grid's columns are kept in clientes.ini in the program folder.
class Tbrwclientes : public Twndbrowers
{
    Q_OBJECT

public:
    Tbrwclientes(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);
    ~Tbrwclientes() override;

    static QString kind() { return QStringLiteral("Tbrwclientes"); }
    static QString messagingKind() { return QStringLiteral("Tdlgsmsv"); }
    static LookupWindowDef declaration(CompanySession &session, bool selectionMode);
    // The window as the main window and the pickers open it; takes the
    // selection flag.
    static QWidget *create(CompanySession &session, QWidget *parent);

    // A command of the window by its text, the family's ones included.
    QAction *command(const QString &text) const;
    QTabBar *letters() const { return m_letters; }
    QString currentLetter() const;
    void selectLetter(const QString &tab);

    // The records of the selected rows, in row order.
    QList<Record> selectedRecords() const;

    void newRecord() override;
    void configureColumns();
    void configureFilter();
    void sendMessages();
    void atypicalSearch();
    // Enables the commands whose windows are registered.
    void updateCommands();

    QString layoutFile() const;
    void loadLayout();
    bool saveLayout() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addCommand(const QString &text, void (Tbrwclientes::*slot)());
    void orderChanged(int entry);

    CompanySession &m_session;
    // The declared columns, the grid's logical sections.
    QList<GridColumn> m_columns;
    QString m_programFolder;
    QString m_workFolder;
    QTabBar *m_letters = nullptr;
    QList<QAction *> m_commands;
    bool m_letterRange = false;
    QString m_filterField;
    QString m_filterText;
    bool m_layoutSaved = false;
};

} // namespace molvar

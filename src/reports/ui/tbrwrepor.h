#pragma once

#include "reportfolder.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace molvar {

class CompanySession;

// "Generador de informes y plantillas": the report files of the REPORT
// folder with their titles and dates, read again each time it opens.
// "Vista previa" previews the current file; "Eliminar" asks and deletes it
// from the folder, and its row only when the file is gone. In selection
// mode (the template buttons of the company parameters and the invoice
// series) Enter or a double click hands the file name back and closes.
// "Añadir" and "Modificar" open the report designer (on the current file)
// and, after a save, read the folder again with the saved file current.
class Tbrwrepor : public QWidget
{
    Q_OBJECT

public:
    Tbrwrepor(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    static QString kind() { return QStringLiteral("Tbrwrepor"); }
    static QString caption() { return QStringLiteral("Generador de informes y plantillas"); }
    static QString deleteQuestion() { return QStringLiteral(" ¿ Desea borrar registro en curso ?"); }

    QTableWidget *grid() const { return m_grid; }
    const QList<ReportFolder::Row> &rows() const { return m_rows; }
    bool isSelectionMode() const { return m_selectionMode; }
    QString currentFile() const;

    void reload();
    void choose();
    void preview();
    void deleteCurrent();
    // Opens the designer on `file` (a new report when empty).
    void design(const QString &file);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CompanySession &m_session;
    bool m_selectionMode = false;
    QList<ReportFolder::Row> m_rows;
    QTableWidget *m_grid = nullptr;
};

} // namespace molvar

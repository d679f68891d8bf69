#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace molvar {

class Database;

// "Asginar plantillas a informes definidos": files a catalogued report
// file under a category of the reports tree with the title typed.
// "Aceptar" closes once filed; an empty title or a file already in the
// tree is said and the dialog stays open.
class Tdlgdinf : public QDialog
{
    Q_OBJECT

public:
    Tdlgdinf(Database &global, const QString &file, const QString &title, QWidget *parent = nullptr);

    QLineEdit *titleBox() const { return m_title; }
    QButtonGroup *categories() const { return m_categories; }
    // "Aceptar".
    void confirm();

    static QString caption() { return QStringLiteral("Asginar plantillas a informes definidos"); }

private:
    Database &m_global;
    QString m_file;
    QLineEdit *m_title = nullptr;
    QButtonGroup *m_categories = nullptr;
};

} // namespace molvar

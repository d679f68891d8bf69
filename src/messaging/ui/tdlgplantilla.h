#pragma once

#include "catalogeditor.h"

class QPushButton;
class QRadioButton;

namespace molvar {

class CompanySession;

// The template editor "Plantillas": "Código", "Descripción" (upper case),
// the radio group " Tipo " with the editor texts of TemplateKinds, and
// "Fichero" with the button "Buscar plantilal". The code rules of
// CatalogEditor ("Código no válido").
//
// "Buscar plantilal" opens the report file list (Tbrwrepor) in selection
// mode; a chosen file becomes `Fichero` as it is named (file names on this
// platform are case-sensitive) and its title in the report file catalogue,
// upper-cased, becomes `Nombre` (left alone when the catalogue has no
// title for it). The button is disabled while no report
// file list is registered.
class Tdlgplantilla : public CatalogEditor
{
    Q_OBJECT

public:
    Tdlgplantilla(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return m_file; }
    QPushButton *fileButton() const { return m_fileButton; }
    // The radio button of a kind code ("A"); nullptr for an unknown one.
    QRadioButton *kindButton(const QString &code) const;

    void pickFile();

private:
    CompanySession &m_session;
    QLineEdit *m_file = nullptr;
    QPushButton *m_fileButton = nullptr;
    QList<QPair<QString, QRadioButton *>> m_kinds;
};

} // namespace molvar

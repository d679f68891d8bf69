#pragma once

#include "tbrwstd.h"

namespace molvar {

class CompanySession;

// "Generador de Informes": the report file catalogue (`listados`), orders
// "Informe" and "Título" (it opens by title). "Suprimir" asks and deletes
// the file, and the entry only when the file is gone. Its own commands:
// "Vista previa informe" ("No existe informe" on an empty catalogue),
// "Pasar a informes definidos" (Tdlgdinf) and "Procesar carpeta informe"
// (the catalogue rebuilt from the REPORT folder). In selection mode Enter
// or a double click hands the file name back. "Nuevo" and "Editar" open
// the report designer (on the current file) and catalogue what it saved.
class Tbrwreport : public Tbrwstd
{
    Q_OBJECT

public:
    Tbrwreport(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    static QString kind() { return QStringLiteral("Tbrwreport"); }
    static LookupWindowDef declaration(CompanySession &session);

    void previewCurrent();
    void fileUnderTree();
    void rebuild();

    static QString noReportMessage() { return QStringLiteral("No existe informe"); }

private:
    QString currentFile();

    CompanySession &m_session;
};

} // namespace molvar

#pragma once

#include "printtemplate.h"

#include <QList>
#include <QString>

namespace molvar {

class Database;

// The template catalogue as the print dialogs read it: the entries of one
// kind in the order of `itipo` (kind, then name), and the one to preselect.
class TemplateCatalog
{
public:
    static QList<PrintTemplate> ofKind(Database &db, const QString &kind);
    // The company parameter `name` (Plantilla1..8), trimmed; empty when the
    // company has no parameters record.
    static QString parameterValue(Database &db, const QString &name);
    // The entry to preselect for the parameter's value: the one whose file
    // is that value, compared without regard to case (the parameters window
    // stores a file name), else the one whose name is that value, else the
    // first one; -1 for an empty list.
    static qsizetype preselect(const QList<PrintTemplate> &entries, const QString &parameter);
    // The template's file in `reportFolder`, its name matched ignoring case
    // when no file has it exactly.
    static QString filePath(const QString &reportFolder, const PrintTemplate &entry);
};

} // namespace molvar

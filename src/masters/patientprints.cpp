/*
 * Maps each print of a patient's note to its template field in the parameters record, reads the
 * template name there, and builds the file path under REPORT in the program folder.
 */
#include "patientprints.h"

#include "tablecomponent.h"

#include <QDir>

namespace molvar {

QString PatientPrints::templateField(Document document)
{
    switch (document) {
    case Document::Note:
        return QStringLiteral("Plantilla4");
    case Document::Features:
        return QStringLiteral("Plantilla5");
    case Document::Declaration:
        return QStringLiteral("Plantilla7");
    }
    // Reached only for a value outside the enum, giving an empty field name.
    return QString();
}

QString PatientPrints::templateName(TableComponent &parameters, Document document)
{
    parameters.guardCursor();
    // No parameters record gives an empty name, as does a blank template field after trimming.
    if (parameters.isEmpty())
        return QString();
    return parameters.asString(templateField(document)).trimmed();
}

QString PatientPrints::templateFile(const QString &programFolder, const QString &name)
{
    return QDir(programFolder).filePath(QStringLiteral("REPORT/") + name);
}

QString PatientPrints::missingTemplateMessage(Document document)
{
    // The note print has its own wording, and the other two documents share one message.
    return document == Document::Note ? QStringLiteral("No hay plantilla definida")
                                      : QStringLiteral(" No hay ninguna plantilla definida ");
}

} // namespace molvar

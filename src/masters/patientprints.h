#pragma once

#include <QString>

namespace molvar {

class TableComponent;

// The three prints of a patient's delivery note and the company templates
// they use (PARAMETROS: Plantilla4, Plantilla5, Plantilla7).
class PatientPrints
{
public:
    enum class Document {
        Note,         // "Imprimir albarán"
        Features,     // "Imprimir características de la prótesis"
        Declaration,  // "Imprimir declaración de conformidad prótesis"
    };

    static QString templateField(Document document);
    // The template named for the document in the company's parameters
    // (the current record of `parameters`), trimmed; empty when none is.
    static QString templateName(TableComponent &parameters, Document document);
    // The template's file: program folder + REPORT/ + name.
    static QString templateFile(const QString &programFolder, const QString &name);
    // Shown when the document has no template.
    static QString missingTemplateMessage(Document document);
};

} // namespace molvar

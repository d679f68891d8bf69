#pragma once

#include <QString>

namespace molvar {

struct ReportDefinition;

// Where the report designer may save a report, and how: a name of a file in
// the REPORT folder only (no folder separators, no "..", not empty), ".qr2"
// added when the name lacks it, an existing file overwritten only after the
// user says so, the file written whole or not at all (ReportFile writes
// through QSaveFile). No widgets: the question goes through PromptService.
class ReportDesignerSave
{
public:
    // The file name `name` stands for, or an empty string (and `error` set
    // to what to tell) when it would leave the folder or is empty.
    static QString fileName(const QString &name, QString *error = nullptr);

    // Writes `definition` as `name` in `reportFolder`. False when the name
    // was refused or the write failed (the user has been told), or when the
    // user declined to overwrite (nothing said). On success `savedFile`
    // holds the file name written, without folder.
    // A report the file reader would refuse (a body without data set, a
    // group without expression, ...) is not written: the reader's message
    // is told. `askOverwrite` false is for the report's own file.
    static bool save(const QString &reportFolder, const QString &name, const ReportDefinition &definition,
                     QString *savedFile, bool askOverwrite = true);
    // The reader's complaint about `definition` once written, or empty.
    static QString fault(const ReportDefinition &definition);

    static QString overwriteQuestion(const QString &file)
    {
        return QStringLiteral("El informe %1 ya existe. ¿ Desea reemplazarlo ?").arg(file);
    }
    static QString emptyNameMessage() { return QStringLiteral("Indique el nombre del informe"); }
    static QString badNameMessage()
    {
        return QStringLiteral("El nombre del informe no puede contener \"/\", \"\\\" ni \"..\"");
    }
};

} // namespace molvar

/*
 * Checks a report name and a definition before writing, then writes the report into its folder.
 * save() runs the checks in a fixed order: fileName() reduces the typed name to a bare file name,
 * and fault() tests the definition against the file reader. The overwrite question comes next, and
 * is asked only when the file exists. The write happens last. Each refusal or write error is shown
 * as a warning and returns false; a declined overwrite returns false without a message.
 */
#include "reportdesignersave.h"

#include "promptservice.h"
#include "reportdefinition.h"
#include "reporterror.h"
#include "reportfile.h"

#include <QDir>
#include <QFileInfo>

namespace molvar {

namespace {

void tell(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
}

} // namespace

QString ReportDesignerSave::fileName(const QString &name, QString *error)
{
    const QString trimmed = name.trimmed();
    QString failure;
    if (trimmed.isEmpty())
        failure = emptyNameMessage();
    else if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
             || trimmed.contains(QStringLiteral("..")) || trimmed.contains(QLatin1Char(':')))
        failure = badNameMessage();
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return QString();
    }
    // The extension test ignores case: "Ventas.QR2" is kept as typed, while "Ventas" becomes
    // "Ventas.qr2".
    if (trimmed.endsWith(QStringLiteral(".qr2"), Qt::CaseInsensitive))
        return trimmed;
    return trimmed + QStringLiteral(".qr2");
}

QString ReportDesignerSave::fault(const ReportDefinition &definition)
{
    try {
        // The parsed result is thrown away; only whether parsing the serialized text throws
        // matters.
        ReportFile::parse(ReportFile::serialize(definition));
    } catch (const ReportError &e) {
        return e.message();
    }
    return QString();
}

bool ReportDesignerSave::save(const QString &reportFolder, const QString &name, const ReportDefinition &definition,
                              QString *savedFile, bool askOverwrite)
{
    QString error;
    const QString file = fileName(name, &error);
    if (file.isEmpty()) {
        tell(error);
        return false;
    }
    const QString refused = fault(definition);
    if (!refused.isEmpty()) {
        tell(refused);
        return false;
    }
    // A file that differs only in case is the same report to the windows.
    const QString path = ReportFile::resolve(reportFolder, file);
    if (askOverwrite && QFileInfo::exists(path)
        && !PromptService::instance().askYesNo(QStringLiteral("Atención"), overwriteQuestion(QFileInfo(path).fileName()),
                                               PromptService::Icon::Question, PromptService::Answer::No))
        return false;
    try {
        ReportFile::write(path, definition);
    } catch (const ReportError &e) {
        tell(e.message());
        return false;
    }
    if (savedFile)
        *savedFile = QFileInfo(path).fileName();
    return true;
}

} // namespace molvar

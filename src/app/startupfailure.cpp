/*
 * Builds the messages of start-up failures: what() holds only the stage's text, text() adds the
 * trimmed cause, and currentMessage() turns the exception being handled into such a cause.
 */
#include "startupfailure.h"

#include "databaseerror.h"

namespace molvar {

StartupFailure::StartupFailure(Stage stage, const QString &cause)
    : std::runtime_error(stageText(stage).toStdString())
    , m_stage(stage)
    , m_cause(cause)
{
}

QString StartupFailure::stageText(Stage stage)
{
    switch (stage) {
    case Stage::GlobalTables:
        return QStringLiteral("Error en comprobación de Alias");
    case Stage::MainWindow:
        break;
    }
    return QStringLiteral(" Ha ocurrido un error en la ejecución\nde esta aplicación, se procedera a su\nfinalización ");
}

QString StartupFailure::text() const
{
    const QString cause = m_cause.trimmed();
    // A cause of only whitespace counts as none; a cause of " disk full\n" gives the stage text, a
    // blank line, then "disk full".
    return cause.isEmpty() ? stageText(m_stage) : stageText(m_stage) + QStringLiteral("\n\n") + cause;
}

QString StartupFailure::currentMessage()
{
    try {
        // Rethrows the exception in flight so that the catches below can sort it by type;
        // StartupFailure is tried before std::exception so that its text() is used, not its
        // what().
        throw;
    } catch (const DatabaseError &e) {
        return e.message();
    } catch (const StartupFailure &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

} // namespace molvar

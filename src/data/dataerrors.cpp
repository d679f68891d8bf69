/*
 * Installs the data-error hooks of a component, chosen by its name. Most hooks turn one engine
 * code into a reaction thrown to the window; the one for alb renumbers and retries. Components
 * with any other name get no hooks.
 */
#include "dataerrors.h"

#include "databaseerror.h"
#include "tablecomponent.h"

namespace molvar {

namespace {

const QString kAviso = QStringLiteral("Aviso");
const QString kLocked = QStringLiteral("Registro bloqueado por otro usuario.");

// Builds a hook that throws a reaction captioned Aviso for its one code and answers Fail for every
// other code, leaving the engine's error to go on.
TableComponent::ErrorHook stopOn(int code, const QString &message)
{
    return [code, message](TableComponent &, const DatabaseError &e) -> TableComponent::ErrorAction {
        if (e.code() == code)
            throw DatabaseError::reaction(code, kAviso, message);
        return TableComponent::ErrorAction::Fail;
    };
}

} // namespace

void DataErrors::install(TableComponent &c)
{
    const QString name = c.name();
    if (name == QLatin1String("proveedores") || name == QLatin1String("seriesfras")) {
        const QString duplicate = name == QLatin1String("proveedores") ? QStringLiteral("Proveedor existente")
                                                                       : QStringLiteral("Serie existente");
        c.setOnPostError(stopOn(KeyViolation, duplicate));
        c.setOnEditError(stopOn(RecordLocked, kLocked));
        c.setOnDeleteError(stopOn(RecordLocked, kLocked));
    } else if (name == QLatin1String("alb")) {
        c.setOnPostError([](TableComponent &t, const DatabaseError &e) {
            if (e.code() != KeyViolation)
                return TableComponent::ErrorAction::Fail;
            // The duplicate note number is raised by one and the hook answers Retry; for example,
            // 57 already taken becomes 58.
            t.setValue(QStringLiteral("Albaran"), t.asFloat(QStringLiteral("Albaran")) + 1);
            return TableComponent::ErrorAction::Retry;
        });
    } else if (name == QLatin1String("empresas")) {
        c.setOnPostError([](TableComponent &, const DatabaseError &e) -> TableComponent::ErrorAction {
            if (e.code() == KeyViolation)
                throw DatabaseError::reaction(KeyViolation, QStringLiteral("Error"), QStringLiteral("Empresa existente"));
            return TableComponent::ErrorAction::Fail;
        });
    }
}

} // namespace molvar

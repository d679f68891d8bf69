/*
 * Keeps one process-wide table from window kind to factory, held in a function-local static so it
 * exists from the first call, whenever that comes.
 */
#include "windowregistry.h"

#include <QHash>

namespace molvar {

namespace {

QHash<QString, WindowRegistry::Factory> &factories()
{
    static QHash<QString, WindowRegistry::Factory> table;
    return table;
}

} // namespace

void WindowRegistry::registerKind(const QString &kind, Factory factory)
{
    // Registering a kind again replaces its earlier factory.
    factories().insert(kind, std::move(factory));
}

void WindowRegistry::unregisterKind(const QString &kind)
{
    factories().remove(kind);
}

bool WindowRegistry::has(const QString &kind)
{
    // An empty kind is never available, even when a factory was stored under it.
    return !kind.isEmpty() && factories().contains(kind);
}

WindowRegistry::Factory WindowRegistry::factory(const QString &kind)
{
    return factories().value(kind);
}

} // namespace molvar

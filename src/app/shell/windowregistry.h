#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace molvar {

class CompanySession;

// Factories of the windows the main window's commands open, by window kind
// (the class name of the command table: "Tbrwcli", "Tdlgplaning", ...).
// A window registers itself once, before the main window is built; the
// commands of kinds without a factory are disabled.
class WindowRegistry
{
public:
    // Creates the window over the session's current company. `parent` is
    // the main window (modal dialogs) or null (child windows, which the
    // main window places in its work area).
    using Factory = std::function<QWidget *(CompanySession &session, QWidget *parent)>;

    static void registerKind(const QString &kind, Factory factory);
    static void unregisterKind(const QString &kind);
    static bool has(const QString &kind);
    // Null when the kind has no factory.
    static Factory factory(const QString &kind);
};

} // namespace molvar

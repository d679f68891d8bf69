/*
 * Runs one pick. It clears the value of the kind and sets the selection flag only around creating
 * the registered window. The window then goes either to the test hook, which is shared with
 * setHook through a function-local static, or to an application-modal local event loop. Once the
 * window is gone, pick reports whether a value of that kind was chosen.
 */
#include "picker.h"

#include "windowregistry.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace molvar {

namespace {

// Built on first use, so it starts as an empty hook, and an empty hook selects the modal loop in
// pick.
Picker::Hook &currentHook()
{
    static Picker::Hook hook;
    return hook;
}

} // namespace

bool Picker::pick(CompanySession &session, const QString &windowKind, SelectionValues::Kind kind, QWidget *parent)
{
    SelectionValues &values = SelectionValues::instance();
    values.clear(kind);
    const WindowRegistry::Factory factory = WindowRegistry::factory(windowKind);
    if (!factory)
        return false;
    values.setSelectionFlag();
    // A QPointer turns null when the window is destroyed, so a window deleted during creation is
    // treated as if none was made.
    QPointer<QWidget> window = factory(session, parent);
    // A window that did not take the flag over must not leave it set for
    // the next one.
    values.takeSelectionFlag();
    if (!window)
        return false;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (currentHook()) {
        currentHook()(*window);
        // Deletes the window now, without waiting for the deferred delete-on-close. If the hook
        // already destroyed it, the pointer is null and this does nothing.
        delete window.data();
    } else {
        window->setWindowFlag(Qt::Window);
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        // With WA_DeleteOnClose set, closing the window destroys it, and that destruction is what
        // ends the loop.
        QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
    }
    return values.isChosen(kind);
}

Picker::Hook Picker::setHook(Hook hook)
{
    // Moves the stored hook out before the new one replaces it.
    Hook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

} // namespace molvar

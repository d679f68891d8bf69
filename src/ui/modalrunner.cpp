/*
 * Keeps one process-wide hook in a function-local static. run hands the dialog to that hook when
 * one is set, and otherwise to QDialog::exec.
 */
#include "modalrunner.h"

#include <QDialog>

namespace molvar {

namespace {

ModalRunner::Hook &currentHook()
{
    static ModalRunner::Hook hook;
    return hook;
}

} // namespace

int ModalRunner::run(QDialog &dialog)
{
    if (currentHook())
        return currentHook()(dialog);
    return dialog.exec();
}

ModalRunner::Hook ModalRunner::setHook(Hook hook)
{
    Hook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

} // namespace molvar

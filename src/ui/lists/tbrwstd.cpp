/*
 * Runs the declaration's own new, edit and delete commands when they are set, and falls back to
 * the lookup list window's commands otherwise; quit runs its declared command, if any, then closes
 * the window. After a declared command the grid reloads and takes the focus back.
 */
#include "tbrwstd.h"

#include <QAction>
#include <QKeyEvent>

namespace molvar {

Tbrwstd::Tbrwstd(LookupWindowDef def, const ListWindowContext &context, bool selectionMode, QWidget *parent)
    : Twndbrowers(std::move(def), context, selectionMode, parent)
{
    const LookupWindowDef::Commands &commands = this->def().commands;
    const bool hasEditor = bool(this->def().editor);
    // A declared command or an editor enables these commands, where the base window needs an
    // editor.
    setCommandEnabled(QStringLiteral("Nuevo"), bool(commands.newRecord) || hasEditor);
    setCommandEnabled(QStringLiteral("Editar"), bool(commands.editRecord) || hasEditor);
}

void Tbrwstd::newRecord()
{
    if (def().commands.newRecord)
        run(def().commands.newRecord);
    else
        Twndbrowers::newRecord();
}

void Tbrwstd::editRecord()
{
    if (!def().commands.editRecord) {
        Twndbrowers::editRecord();
        return;
    }
    // Does nothing while a record is being edited or inserted, on an empty view, or past the end.
    if (hasCurrentRecord())
        run(def().commands.editRecord);
}

void Tbrwstd::deleteRecord()
{
    if (!def().commands.deleteRecord) {
        Twndbrowers::deleteRecord();
        return;
    }
    if (hasCurrentRecord())
        run(def().commands.deleteRecord);
}

void Tbrwstd::quit()
{
    if (def().commands.quit)
        guarded([this] { def().commands.quit(table(), this); });
    // The window closes even when the declared command fails, because guarded shows or swallows
    // its error.
    closeWindow();
}

void Tbrwstd::run(const LookupWindowDef::Command &command)
{
    guarded([this, &command] { command(table(), this); });
    reloadGrid();
    focusGrid();
}

void Tbrwstd::keyPressEvent(QKeyEvent *event)
{
    // Keys no control took (the grid leaves Escape alone) reach the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closeWindow();
        return;
    }
    Twndbrowers::keyPressEvent(event);
}

} // namespace molvar

#include "tbrwstd.h"

#include <QAction>
#include <QKeyEvent>

namespace molvar {

Tbrwstd::Tbrwstd(LookupWindowSpec spec, const ListWindowContext &context, bool selectionMode, QWidget *parent)
    : Twndbrowers(std::move(spec), context, selectionMode, parent)
{
    const LookupWindowSpec::Commands &commands = this->spec().commands;
    const bool hasEditor = bool(this->spec().editor);
    setCommandEnabled(QStringLiteral("Nuevo"), bool(commands.newRecord) || hasEditor);
    setCommandEnabled(QStringLiteral("Editar"), bool(commands.editRecord) || hasEditor);
}

void Tbrwstd::newRecord()
{
    if (spec().commands.newRecord)
        run(spec().commands.newRecord);
    else
        Twndbrowers::newRecord();
}

void Tbrwstd::editRecord()
{
    if (!spec().commands.editRecord) {
        Twndbrowers::editRecord();
        return;
    }
    if (hasCurrentRecord())
        run(spec().commands.editRecord);
}

void Tbrwstd::deleteRecord()
{
    if (!spec().commands.deleteRecord) {
        Twndbrowers::deleteRecord();
        return;
    }
    if (hasCurrentRecord())
        run(spec().commands.deleteRecord);
}

void Tbrwstd::quit()
{
    if (spec().commands.quit)
        guarded([this] { spec().commands.quit(table(), this); });
    close();
}

void Tbrwstd::run(const LookupWindowSpec::Command &command)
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
        close();
        return;
    }
    Twndbrowers::keyPressEvent(event);
}

} // namespace molvar

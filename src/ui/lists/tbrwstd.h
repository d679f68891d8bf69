#pragma once

#include "twndbrowers.h"

namespace molvar {

// The standard list window: the lookup list window whose four commands are
// the window's own (LookupWindowDef::commands), and which Escape closes.
//
//  - "Nuevo" runs the declared command, or opens the editor as the lookup
//    list window does when none is declared; disabled without either.
//  - "Editar" and "Suprimir" run the declared command over the current
//    record, or fall back to the lookup list window's command; both do
//    nothing on an empty view. "Editar" is disabled without a command or an
//    editor.
//  - "Salir" runs the declared command, then closes the window.
//
// After a declared command the grid is read again and shows the
// component's current record.
class Tbrwstd : public Twndbrowers
{
    Q_OBJECT

public:
    Tbrwstd(LookupWindowDef def, const ListWindowContext &context, bool selectionMode,
            QWidget *parent = nullptr);

    void newRecord() override;
    void editRecord() override;
    void deleteRecord() override;
    void quit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void run(const LookupWindowDef::Command &command);
};

} // namespace molvar

#pragma once

#include "listwindowdef.h"

#include <QList>
#include <QString>

namespace molvar {

// The four code tables of the laboratory (technicians, colours, kinds of
// work, kinds of test): a code and a name each, one grid list window and
// one master editor each, all built alike. This declares them.
class CodeTables
{
public:
    struct Member
    {
        QString listKind;      // "Tbrwtecnico"
        QString listCaption;   // "Tecnicos laboratorio"
        QString editorKind;    // "Ttecnicodlg"
        QString editorCaption; // "Tecnicos laboratorio"
        QString component;     // "tecni"
        QString nameTitle;     // title of the name column; empty: the field's name
        bool withLicence = false; // the technician's "NºColegiado"
        SelectionValues::Kind kind = SelectionValues::Kind::Technician;
    };

    static const QList<Member> &members();
    // Nullptr when no member has that list window.
    static const Member *find(const QString &listKind);
    // The list window's declaration, with its editor.
    static ListWindowDef def(const Member &member);
};

} // namespace molvar

#pragma once

#include "selectionvalues.h"

#include <QString>

#include <functional>

class QWidget;

namespace molvar {

class CompanySession;

// Opens a list window to pick a record, the way every opener does: the
// value of its kind is cleared, the selection flag is set, the window of
// that kind is created (taking the flag over) and shown modally, and the
// value is read after it closes.
class Picker
{
public:
    // Returns whether a record was chosen; the choice is in
    // SelectionValues::instance(). False when the kind has no window.
    static bool pick(CompanySession &session, const QString &windowKind, SelectionValues::Kind kind,
                     QWidget *parent = nullptr);

    // Tests take the user's place: the hook receives the window instead
    // of the modal loop and works it; it must close the window. An empty
    // hook restores the modal loop. Returns the previous hook.
    using Hook = std::function<void(QWidget &window)>;
    static Hook setHook(Hook hook);
};

} // namespace molvar

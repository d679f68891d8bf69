#pragma once

#include <functional>

class QDialog;

namespace molvar {

// Shows a dialog modally and returns its result. Every modal window of the
// shell goes through here, so that a test can take the place of the user:
// its hook receives the dialog instead of the modal loop, works its
// controls and returns the result the dialog ended with.
class ModalRunner
{
public:
    using Hook = std::function<int(QDialog &dialog)>;

    static int run(QDialog &dialog);
    // An empty hook restores the modal loop. Returns the previous hook.
    static Hook setHook(Hook hook);
};

} // namespace molvar

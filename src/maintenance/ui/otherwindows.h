#pragma once

class QWidget;

namespace molvar {

// Whether windows other than `dialog` and its main window are open: the
// child windows of the main window's work area, and other top-level
// windows. Replacing a company's tables under them would leave them
// showing, or writing, what is no longer there.
class OtherWindows
{
public:
    static bool open(const QWidget &dialog);
};

} // namespace molvar

#pragma once

#include "gridlayout.h"
#include "windowposition.h"

#include <QString>

#include <optional>

namespace molvar {

// The per-user layout files of one list window, in the user work folder:
//   ini/<window>_pos.ini          position, state and style sheet name
//   ini/<window>_vistas.ini       grid layouts, sections "Grid1" and "Grid2"
//   ini/copia/<window>_vistas.ini the layout as it was when first found
// The window name is the window's component name ("brwcli").
//
// Reading never fails: a missing, unreadable or malformed file reads as
// nothing, and the window keeps its built-in layout. Writing creates the
// folders it needs and returns false when the file cannot be written.
class WindowLayoutFiles
{
public:
    WindowLayoutFiles(const QString &workFolder, const QString &windowName);

    const QString &windowName() const { return m_windowName; }
    QString positionFile() const;
    QString viewsFile() const;
    QString copyFile() const;

    std::optional<WindowPosition> readPosition() const;
    bool writePosition(const WindowPosition &position) const;

    // `grid` is "Grid1" or "Grid2".
    std::optional<GridLayout> readGrid(const QString &grid) const;
    bool writeGrid(const QString &grid, const GridLayout &layout) const;

    // At creation: copies the layout file to the copy when there is a layout
    // file and no copy yet. Returns whether a copy was made.
    bool makeCopy() const;
    // "Restaurar vista inicial": deletes the copy and the layout file, so the
    // next opening shows the built-in layout.
    void restoreInitial() const;

private:
    QString m_iniFolder;
    QString m_windowName;
};

} // namespace molvar

#pragma once

#include <QString>

namespace molvar {

class DataModule;

// Where a list window finds its table and its files: the data module that
// holds its component, the user work folder (ini/<window>_pos.ini and the
// layout files) and the program (data) folder (ini/estilos.ini, exportar/).
struct ListWindowContext
{
    DataModule *module = nullptr;
    QString workFolder;
    QString programFolder;
};

} // namespace molvar

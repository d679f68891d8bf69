#pragma once

#include <QWidget>

namespace molvar {

// The splash window shown while the program starts: caption "Cargando
// Molvar...Espere ...", centred, without border icons.
class Tmcarga : public QWidget
{
    Q_OBJECT

public:
    explicit Tmcarga(QWidget *parent = nullptr);
    // Shows the window centred and paints it at once.
    void showNow();
};

} // namespace molvar

#pragma once

#include <QDialog>

namespace molvar {

// "Acerca de Molvar ...": the program's name and version, closed with
// "Aceptar".
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);

    // Makes "Acerca de..." open it (window kind "TAboutForm").
    static void registerWindow();
};

} // namespace molvar

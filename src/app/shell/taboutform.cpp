/*
 * Builds the about dialog: a bold name at twice the default point size, a one-line description and
 * an "Aceptar" button that accepts, stacked vertically. registerWindow adds the dialog to the
 * window registry under its class name.
 */
#include "taboutform.h"

#include "windowregistry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("Acerca de Molvar ..."));
    auto *name = new QLabel(QStringLiteral("Molvar"), this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("Gestión de laboratorio de protesis dental."), this);
    text->setAlignment(Qt::AlignCenter);
    auto *ok = new QPushButton(QStringLiteral("Aceptar"), this);
    // Default button, so Enter in the dialog accepts it.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}

void TAboutForm::registerWindow()
{
    // The factory ignores the session, because the dialog needs none.
    WindowRegistry::registerKind(QStringLiteral("TAboutForm"),
                                 [](CompanySession &, QWidget *parent) { return new TAboutForm(parent); });
}

} // namespace molvar

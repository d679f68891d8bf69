/*
 * Builds the start-up splash: a title-only window holding one centred bold label at three times
 * the default point size, which showNow centres on the primary screen and paints at once.
 */
#include "tmcarga.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace molvar {

Tmcarga::Tmcarga(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Tmcarga"));
    setWindowTitle(QStringLiteral("Cargando Molvar...Espere ..."));
    auto *text = new QLabel(QStringLiteral("Molvar"), this);
    text->setAlignment(Qt::AlignCenter);
    QFont big = text->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 3);
    text->setFont(big);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    resize(360, 200);
}

void Tmcarga::showNow()
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    repaint();
    // Runs pending events right away, so the window appears before the caller's blocking start-up
    // work resumes.
    QCoreApplication::processEvents();
}

} // namespace molvar

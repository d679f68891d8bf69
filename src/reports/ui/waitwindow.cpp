/*
 * Shows a modal busy window during report work and counts the live ones. The constructor shows it
 * and lets it paint at once, progress() updates the bar and returns the cancel flag, and the
 * destructor lowers the count openCount() reports.
 */
#include "waitwindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

int g_open = 0;

} // namespace

WaitWindow::WaitWindow(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption());
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_text = new QLabel(text, this);
    m_bar = new QProgressBar(this);
    // A 0 to 0 range shows a busy indicator until a total is known.
    m_bar->setRange(0, 0);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    setModal(true);
    ++g_open;
    show();
    QCoreApplication::processEvents();
}

WaitWindow::~WaitWindow()
{
    --g_open;
}

bool WaitWindow::progress(qsizetype done, qsizetype total)
{
    if (total > 0) {
        m_bar->setRange(0, 1000);
        // Thousandths, multiplied before dividing: 3 of 4 gives 750.
        m_bar->setValue(int(done * 1000 / total));
    }
    QCoreApplication::processEvents();
    return !m_cancelled;
}

int WaitWindow::openCount()
{
    return g_open;
}

} // namespace molvar

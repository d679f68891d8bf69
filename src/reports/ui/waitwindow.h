#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace molvar {

// "Espere un momento ...": a small window with a text line and a busy bar,
// shown while a report is prepared. It closes when it goes out of scope,
// so that every path out of the work (a refusal, "No hay información", an
// exception) closes it. "Cancelar" asks the work to stop at its next
// progress report.
class WaitWindow : public QDialog
{
    Q_OBJECT

public:
    explicit WaitWindow(const QString &text, QWidget *parent = nullptr);
    ~WaitWindow() override;

    // Progress of the layout; false once the user cancelled.
    bool progress(qsizetype done, qsizetype total);
    bool cancelled() const { return m_cancelled; }

    static QString caption() { return QStringLiteral("Espere un momento ..."); }
    static QString preparingText() { return QStringLiteral("Preparando informe, espere por favor..."); }
    // The wait windows open now (tests check that none is left behind).
    static int openCount();

private:
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    bool m_cancelled = false;
};

} // namespace molvar

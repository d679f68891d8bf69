#pragma once

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace molvar {

class CompanySession;

// "Crear nueva empresa": code, name and year of a new company. Accepting
// creates the company record and its tables (CompanyService::create) with
// the progress of the copy; a failure ("Codigo no válido", "Empresa
// existente", a failed copy) is shown and the dialog stays open with the
// focus on the code. Accepting with an empty code, or cancelling, closes
// without creating anything.
class Tdlgemp : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgemp(CompanySession &session, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QSpinBox *yearEdit() const { return m_year; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }

    void accept() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Leaving the code empty, other than towards "Cancelar", is refused.
    void checkCodeLeft();

    CompanySession &m_session;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QSpinBox *m_year = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace molvar

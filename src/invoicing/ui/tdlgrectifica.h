#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace molvar {

class Database;

// "Factura rectificativa": the rectifying invoice of the invoice chosen in
// the invoice list, under VERI*FACTU. The user chooses the reason (R1 to
// R5), the method (by differences or by substitution), the date and the
// taxable base: the difference, negative when less is owed, or the whole
// corrected base. "Aceptar" issues it through RectifyingInvoices in one
// transaction; a refusal is told and the dialog stays open.
class Tdlgrectifica : public QDialog
{
    Q_OBJECT

public:
    Tdlgrectifica(Database &db, const QString &series, double number, QWidget *parent = nullptr);

    QComboBox *reasonBox() const { return m_reason; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *amountEdit() const { return m_amount; }
    void setSubstitution(bool on);
    QPushButton *acceptButton() const { return m_accept; }

    // The invoice issued, "R 1" (empty until one is).
    const QString &issued() const { return m_issued; }

    static QString caption() { return QStringLiteral("Factura rectificativa"); }
    static QString badAmountMessage() { return QStringLiteral("Importe no válido"); }

private:
    void issue();

    Database &m_db;
    QString m_series;
    double m_number = 0;
    QComboBox *m_reason = nullptr;
    QButtonGroup *m_method = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_amount = nullptr;
    QPushButton *m_accept = nullptr;
    QString m_issued;
};

} // namespace molvar

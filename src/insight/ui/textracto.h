#pragma once

#include "clinicstatement.h"

#include <QDialog>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace molvar {

class CompanySession;
class ReadOnlySession;

// "Extracto": a clinic's invoices and collections between two dates with
// the balance before them and after each one (ClinicStatement). "Imprimir"
// lays out `extracto_clinica.qr2` into a PDF of the export folder and opens
// it; "Enviar por email" writes the same PDF and opens the e-mail window
// `Tdlgmail` with it attached, addressed to the clinic's e-mail.
class Textracto : public QDialog
{
    Q_OBJECT

public:
    Textracto(CompanySession &session, double clinic, const QDate &from, const QDate &to, QWidget *parent = nullptr);
    ~Textracto() override;

    QDateEdit *fromBox() const { return m_from; }
    QDateEdit *toBox() const { return m_to; }
    QTableWidget *table() const { return m_table; }
    QLabel *openingLabel() const { return m_opening; }
    QLabel *closingLabel() const { return m_closing; }
    const ClinicStatement::Statement &statement() const { return m_statement; }

    // What "Mostrar" does; false when refused (a message was shown).
    bool refresh();
    // The statement's PDF written to `pdfPath`; empty when refused.
    QString printToPdf(const QString &pdfPath);
    // The PDF of the export folder the e-mail attaches:
    // "extracto_<clinic>.pdf".
    QString pdfFile() const;
    // What "Enviar por email" does.
    void sendByEmail();

    static QString caption() { return QStringLiteral("Extracto"); }
    static QString subject() { return QStringLiteral("Extracto de cuenta"); }

private:
    void print();

    CompanySession &m_session;
    double m_clinic;
    std::unique_ptr<ReadOnlySession> m_reader;
    ClinicStatement::Statement m_statement;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_opening = nullptr;
    QLabel *m_closing = nullptr;
};

} // namespace molvar

#pragma once

#include "startupsettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace molvar {

// "Configurar Impresoras": the printers of documents, lists and tickets,
// chosen among the installed ones (QPrinterInfo), the paper of lists and
// the two printing flags. Whatever way it closes, every value is written
// to molvar.ini and printing() holds them for the running program (the
// opener hands them to the session).
//
// A stored printer that is no longer installed leaves its list without a
// choice; closing then stores no printer, and documents print on the
// default one.
class Tdlgimp : public QDialog
{
    Q_OBJECT

public:
    Tdlgimp(StartupSettings settings, const StartupSettings::Printing &current, QWidget *parent = nullptr);

    // The values as the boxes hold them.
    StartupSettings::Printing printing() const;

    QComboBox *invoicePrinterBox() const { return m_printers[0]; }
    QComboBox *listPrinterBox() const { return m_printers[1]; }
    QComboBox *ticketPrinterBox() const { return m_printers[2]; }
    QComboBox *paperBox() const { return m_paper; }
    QSpinBox *widthBox() const { return m_width; }
    QSpinBox *heightBox() const { return m_height; }
    QCheckBox *previewBox() const { return m_preview; }
    QCheckBox *draftBox() const { return m_draft; }
    QPushButton *closeButton() const { return m_close; }

    void done(int result) override;

    static QString caption() { return QStringLiteral("Configurar Impresoras"); }
    static QString writeFailedMessage(const QString &file)
    {
        return QStringLiteral("No se puede guardar la configuración de impresoras en %1").arg(file);
    }

private:
    void paperChosen(int index);
    void setUpPrinter(int list);

    StartupSettings m_settings;
    QComboBox *m_printers[3] = {};
    QComboBox *m_paper = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QCheckBox *m_preview = nullptr;
    QCheckBox *m_draft = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace molvar

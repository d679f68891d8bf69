/*
 * Edits the printing settings: a printer for each of three uses, the paper of lists with its size,
 * and the preview and draft flags. The constructor fills every box from the current values, and
 * printing() reads them back into a Printing record. done(), reached by every way of closing,
 * writes that record through the dialog's own StartupSettings and warns when the write fails.
 * paperChosen keeps the size boxes in step with the paper kind.
 */
#include "tdlgimp.h"

#include "promptservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace molvar {

namespace {

// The paper values double as indices of the paper combo box, in the order its items are added;
// Custom takes StartupSettings' value for a custom size.
enum Paper { A4 = 0, Letter = 1, Custom = StartupSettings::CustomPaper };

// Sizes in millimetres, width by height, written into the size boxes for the two fixed papers.
const QSize kA4(210, 297);
const QSize kLetter(216, 279);

} // namespace

Tdlgimp::Tdlgimp(StartupSettings settings, const StartupSettings::Printing &current, QWidget *parent)
    : QDialog(parent)
    , m_settings(std::move(settings))
{
    setWindowTitle(caption());
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    const QString titles[3] = {QStringLiteral("Impresora para Facturas,Albaranes,Facturas y Presupuestos"),
                               QStringLiteral("Impresora para Listados"), QStringLiteral("Impresora para Tickets")};
    const QString stored[3] = {current.invoicePrinter, current.listPrinter, current.ticketPrinter};

    auto *layout = new QVBoxLayout(this);
    // Index 0 is the invoice printer, 1 the list printer and 2 the ticket printer, the same order
    // printing() and the accessors use.
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(titles[i], this);
        m_printers[i] = new QComboBox(box);
        m_printers[i]->addItems(installed);
        // A printer no longer installed is not offered: no choice.
        m_printers[i]->setCurrentIndex(m_printers[i]->findText(stored[i]));
        m_printers[i]->setMinimumContentsLength(30);
        auto *setUp = new QPushButton(QStringLiteral("Configurar impresora"), box);
        // Not auto-default, so pressing Enter in the dialog does not open a printer set-up.
        setUp->setAutoDefault(false);
        connect(setUp, &QPushButton::clicked, this, [this, i] { setUpPrinter(i); });
        auto *row = new QHBoxLayout(box);
        row->addWidget(m_printers[i], 1);
        row->addWidget(setUp);
        layout->addWidget(box);
    }

    auto *paperGroup = new QGroupBox(QStringLiteral("Listados"), this);
    m_paper = new QComboBox(paperGroup);
    m_paper->addItems({QStringLiteral("A4 - 210 x 297 mm"), QStringLiteral("Carta - 8'5 x 11\""),
                       QStringLiteral("Personalizado")});
    m_width = new QSpinBox(paperGroup);
    m_height = new QSpinBox(paperGroup);
    for (QSpinBox *b : {m_width, m_height})
        b->setRange(0, 999);
    auto *paper = new QGridLayout(paperGroup);
    paper->addWidget(m_paper, 0, 0, 1, 6);
    paper->addWidget(new QLabel(QStringLiteral("Ancho"), paperGroup), 1, 0);
    paper->addWidget(m_width, 1, 1);
    paper->addWidget(new QLabel(QStringLiteral("mm"), paperGroup), 1, 2);
    paper->addWidget(new QLabel(QStringLiteral("Alto"), paperGroup), 1, 3);
    paper->addWidget(m_height, 1, 4);
    paper->addWidget(new QLabel(QStringLiteral("mm"), paperGroup), 1, 5);
    layout->addWidget(paperGroup);

    m_preview = new QCheckBox(QStringLiteral("Previsualizar impresiones"), this);
    m_draft = new QCheckBox(QStringLiteral("Borrador"), this);
    m_preview->setChecked(current.preview);
    m_draft->setChecked(current.draft);
    layout->addWidget(m_preview);
    layout->addWidget(m_draft);

    m_close = new QPushButton(QStringLiteral("Cerrar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    // Any stored paper other than Letter or Custom is shown as A4. The index and sizes are set
    // before the change signal is connected, so opening the dialog fires no handler and moves no
    // focus. For Custom the stored size is written after paperChosen, which leaves custom values
    // alone.
    const int kind = (current.paper == Letter || current.paper == Custom) ? current.paper : A4;
    m_paper->setCurrentIndex(kind);
    paperChosen(kind);
    if (kind == Custom) {
        m_width->setValue(current.paperWidth);
        m_height->setValue(current.paperHeight);
    }
    // When the user switches to Custom, the width box gets the focus with its text selected, ready
    // to be typed over.
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int index) {
        paperChosen(index);
        if (index == Custom) {
            m_width->setFocus();
            m_width->selectAll();
        }
    });
}

StartupSettings::Printing Tdlgimp::printing() const
{
    StartupSettings::Printing p;
    p.invoicePrinter = m_printers[0]->currentText();
    p.listPrinter = m_printers[1]->currentText();
    p.ticketPrinter = m_printers[2]->currentText();
    // The combo index is stored as the paper kind.
    p.paper = m_paper->currentIndex();
    // As the start-up reads them: a size only for the custom paper.
    if (p.paper == Custom) {
        p.paperWidth = m_width->value();
        p.paperHeight = m_height->value();
    }
    p.preview = m_preview->isChecked();
    p.draft = m_draft->isChecked();
    return p;
}

// The write happens before QDialog::done, so the warning shows while the dialog is still up; a
// failed write does not stop it closing.
void Tdlgimp::done(int result)
{
    // "Cerrar", the window's close and Escape all keep what was chosen.
    if (!m_settings.setPrinting(printing()))
        PromptService::instance().showMessage(QStringLiteral("Aviso"), writeFailedMessage(m_settings.iniFile()),
                                              PromptService::Icon::Warning);
    QDialog::done(result);
}

void Tdlgimp::paperChosen(int index)
{
    const bool custom = index == Custom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    // For A4 or Letter the fixed size is written, so Letter sets 216 by 279. Custom only enables
    // the boxes and keeps their values.
    if (index == A4 || index == Letter) {
        const QSize size = index == A4 ? kA4 : kLetter;
        m_width->setValue(size.width());
        m_height->setValue(size.height());
    }
}

void Tdlgimp::setUpPrinter(int list)
{
    // The system's set-up of the printer chosen beside the button; the
    // default printer stays the default one.
    QComboBox *box = m_printers[list];
    // With no printer chosen (index -1) there is nothing to set up.
    if (box->currentIndex() < 0)
        return;
    // The print dialog runs modally on a local QPrinter built for the printer named in the box.
    QPrinter printer(QPrinterInfo::printerInfo(box->currentText()));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Configurar impresora"));
    dialog.exec();
}

} // namespace molvar

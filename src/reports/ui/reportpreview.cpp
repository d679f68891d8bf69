/*
 * Shows a finished report document one page at a time, drawn as an image at the chosen zoom, and
 * lets the user print it or export it as PDF. The view state is m_page and m_zoom. Every
 * navigation button, shortcut, the page box and the zoom box go through showPage() or setZoom(),
 * which clamp the value and call render(). render() then brings the page box and the navigation
 * buttons in line with m_page. The printer and copies start from the document and can be replaced
 * by setPrinter() or by each accepted print dialog.
 */
#include "reportpreview.h"

#include "promptservice.h"
#include "reporterror.h"
#include "reportpainter.h"
#include "reportpdf.h"
#include "reportprinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace molvar {

ReportPreview::ReportPreview(ReportDocument document, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_document(std::move(document))
    , m_printerName(m_document.printerName)
    , m_copies(std::max(1, m_document.copies))
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_first = new QPushButton(QStringLiteral("|<"), this);
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_last = new QPushButton(QStringLiteral(">|"), this);
    m_first->setToolTip(QStringLiteral("Primera página"));
    m_previous->setToolTip(QStringLiteral("Página anterior"));
    m_next->setToolTip(QStringLiteral("Página siguiente"));
    m_last->setToolTip(QStringLiteral("Última página"));
    for (QPushButton *b : {m_first, m_previous, m_next, m_last}) {
        b->setAutoDefault(false);
        // Each button gets the width of ">|" plus 24 pixels, so all four are the same size.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">|")) + 24);
    }
    m_pageBox = new QSpinBox(this);
    // A document with no pages still gets the range 1 to 1, so the box never offers 0.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageTotal = new QLabel(QStringLiteral("de %1").arg(pageCount()), this);
    m_zoomBox = new QComboBox(this);
    for (int z : zoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(z), z);
    // indexOf gives -1 when the starting zoom is not a step, which leaves the box with no entry
    // selected.
    m_zoomBox->setCurrentIndex(int(zoomSteps().indexOf(m_zoom)));
    m_printButton = new QPushButton(QStringLiteral("Imprimir"), this);
    m_pdfButton = new QPushButton(QStringLiteral("Exportar PDF"), this);
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    for (QPushButton *b : {m_printButton, m_pdfButton, close})
        b->setAutoDefault(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(new QLabel(QStringLiteral("Página"), this));
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pageTotal);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    bar->addWidget(m_zoomBox);
    bar->addStretch(1);
    bar->addWidget(m_printButton);
    bar->addWidget(m_pdfButton);
    bar->addWidget(close);

    // Created without a parent; setWidget() makes the scroll area its owner.
    m_pageView = new QLabel;
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_pageView);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // The box counts from 1 and pages from 0. render() blocks this signal when it sets the box, so
    // the two never call each other in a loop.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    // activated fires only on the user's choice, so setZoom()'s own setCurrentIndex() does not
    // call back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { setZoom(m_zoomBox->itemData(index).toInt()); });
    connect(m_printButton, &QPushButton::clicked, this, &ReportPreview::askPrint);
    connect(m_pdfButton, &QPushButton::clicked, this, &ReportPreview::askPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { showPage(m_page + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { showPage(m_page - 1); });
    connect(new QShortcut(QKeySequence::ZoomIn, this), &QShortcut::activated, this, [this] {
        const QList<int> steps = zoomSteps();
        // upper_bound needs zoomSteps() in ascending order. It gives the first step strictly above
        // m_zoom; at or beyond the last step nothing happens.
        const auto it = std::upper_bound(steps.cbegin(), steps.cend(), m_zoom);
        if (it != steps.cend())
            setZoom(*it);
    });
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, [this] {
        const QList<int> steps = zoomSteps();
        // lower_bound gives the first step not below m_zoom, so the one before it is the largest
        // step strictly below. At or under the first step nothing happens.
        const auto it = std::lower_bound(steps.cbegin(), steps.cend(), m_zoom);
        if (it != steps.cbegin())
            setZoom(*(it - 1));
    });

    // An empty document can be looked at but not printed or exported.
    const bool empty = m_document.pages.isEmpty();
    m_printButton->setEnabled(!empty);
    m_pdfButton->setEnabled(!empty);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    render();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setPrinter(const QString &printerName, int copies)
{
    if (!printerName.isEmpty())
        m_printerName = printerName;
    m_copies = std::max(1, copies);
}

void ReportPreview::showPage(int page)
{
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // The null-pixmap test means an empty document goes through render() on every call.
    if (page == m_page && m_pageBox->value() == page + 1 && !m_pageView->pixmap().isNull())
        return;
    m_page = page;
    render();
}

void ReportPreview::setZoom(int percent)
{
    // The zoom is clamped to 10–400 percent. A value that is not a step is kept, and the box stays
    // on its previous entry.
    m_zoom = std::clamp(percent, 10, 400);
    const qsizetype index = zoomSteps().indexOf(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(int(index));
    render();
}

void ReportPreview::render()
{
    {
        // Blocked so that setting the box does not send valueChanged back into showPage().
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    if (m_document.pages.isEmpty()) {
        m_pageView->setPixmap(QPixmap());
        return;
    }
    // The page is drawn into an image whose resolution is the zoom's, so
    // that fonts in points come out at the size they have on paper.
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // Page sizes are in millimetres. At 96 dpi and 100 %, 96 / 25.4 ≈ 3.78 dots per mm, so a page
    // 210 mm wide is ceil(793.7) = 794 pixels.
    const double dotsPerMm = screenDpi / 25.4 * m_zoom / 100.0;
    const QSize size(int(std::ceil(m_document.pageSize.width() * dotsPerMm)),
                     int(std::ceil(m_document.pageSize.height() * dotsPerMm)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per mm times 1000 gives dots per metre: 3.78 becomes 3780.
    image.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000.0)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000.0)));
    {
        // Scoped so the painter ends before the image is turned into a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        ReportPainter::paint(painter, m_document.pages.at(m_page), dotsPerMm);
    }
    m_pageView->setPixmap(QPixmap::fromImage(image));
}

bool ReportPreview::exportPdf(const QString &path)
{
    try {
        ReportPdf::write(m_document, path);
        return true;
    } catch (const ReportError &e) {
        PromptService::instance().showMessage(QStringLiteral("Aviso"), e.message(), PromptService::Icon::Warning);
        return false;
    }
}

bool ReportPreview::printDocument()
{
    // Uses the printer name and copies last set by the constructor, setPrinter() or askPrint().
    return ReportPrinter::print(m_document, m_printerName, m_copies, this);
}

void ReportPreview::askPrint()
{
    // The printer and copies for this print, proposed from the caller's.
    QDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Imprimir"));
    auto *printers = new QComboBox(&ask);
    printers->addItems(QPrinterInfo::availablePrinterNames());
    const QString proposed = m_printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_printerName;
    // findText() gives -1 when the proposed printer is not installed, which leaves no entry
    // selected.
    printers->setCurrentIndex(printers->findText(proposed));
    auto *copies = new QSpinBox(&ask);
    copies->setRange(1, 999);
    copies->setValue(m_copies);
    auto *buttons = new QDialogButtonBox(&ask);
    buttons->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    auto *form = new QFormLayout(&ask);
    form->addRow(QStringLiteral("Impresora"), printers);
    form->addRow(QStringLiteral("Copias"), copies);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return;
    // A printer name is taken only when an entry is selected, so with no printer listed the
    // previous name stays.
    if (printers->currentIndex() >= 0)
        m_printerName = printers->currentText();
    m_copies = copies->value();
    printDocument();
}

void ReportPreview::askPdf()
{
    QString name = m_document.title.trimmed();
    // Slashes would turn the proposed name into folders, so they become underscores: the title
    // "Ventas 1/2" proposes "Ventas 1_2.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty())
        name = QStringLiteral("informe");
    const QString folder = m_exportFolder.isEmpty() ? QDir::homePath() : m_exportFolder;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar PDF"),
                                                      QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the user cancelled the dialog.
    if (!path.isEmpty())
        exportPdf(path);
}

} // namespace molvar

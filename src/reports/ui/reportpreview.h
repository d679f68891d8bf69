#pragma once

#include "reportdocument.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace molvar {

// The preview of a laid-out report: its pages one at a time, zoomed, with
// the commands "Imprimir" (a printer among the installed ones and the
// number of copies, then ReportPrinter) and "Exportar PDF" (ReportPdf).
// Pages are drawn by ReportPainter, as on paper. Callers show it modally
// and go on when it closes.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(ReportDocument document, const QString &title, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // What "Imprimir" proposes: the printer (empty: the document's own, or
    // else the default one) and the copies.
    void setPrinter(const QString &printerName, int copies);
    // Where "Exportar PDF" proposes to save (the export folder).
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }

    const ReportDocument &document() const { return m_document; }
    int pageCount() const { return int(m_document.pages.size()); }
    // 0-based.
    int currentPage() const { return m_page; }
    void showPage(int page);
    // Percent of the real size.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);

    QString printerName() const { return m_printerName; }
    int copies() const { return m_copies; }

    // Writes the pages to `path`; a failure is told to the user. True when
    // written.
    bool exportPdf(const QString &path);
    // Prints on the chosen printer; the preview stays open.
    bool printDocument();

    QPushButton *printButton() const { return m_printButton; }
    QPushButton *pdfButton() const { return m_pdfButton; }
    QSpinBox *pageBox() const { return m_pageBox; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QLabel *pageLabel() const { return m_pageView; }

    static QList<int> zoomSteps() { return {25, 50, 75, 100, 125, 150, 200, 300}; }

private:
    void render();
    void askPrint();
    void askPdf();

    ReportDocument m_document;
    QString m_printerName;
    int m_copies = 1;
    QString m_exportFolder;
    int m_page = 0;
    int m_zoom = 100;

    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_last = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_pdfButton = nullptr;
};

} // namespace molvar

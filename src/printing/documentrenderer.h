#pragma once

#include <QString>
#include <QVariantHash>

namespace molvar {

class ReadOnlySession;
struct ReportDocument;

// A document's template run without windows: the file read, the values
// given that the template declares as parameters (names compared without
// regard to case; the others are left out, so a template asks only for
// what it uses), its data sets fetched on the read-only path and laid out
// with the fonts of the PDF. Needs a QGuiApplication (fonts).
class DocumentRenderer
{
public:
    // Throws ReportError ("No existe el informe ...", the file's faults, a
    // declared parameter with no value) and DatabaseError.
    static ReportDocument render(ReadOnlySession &session, const QString &templatePath, const QVariantHash &values);
    // render() written to `pdfPath`; returns the number of pages.
    static qsizetype writePdf(ReadOnlySession &session, const QString &templatePath, const QVariantHash &values,
                              const QString &pdfPath);
};

} // namespace molvar

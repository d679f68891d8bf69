#pragma once

#include <QString>

class QPrinter;
class QPrinterInfo;
class QWidget;

namespace molvar {

struct ReportDocument;

// Prints laid-out reports on the printers of the system, through the one
// painter of the reports.
//
// A printer is named (the printers of molvar.ini, a report file's own, the
// preview's choice) and looked up by name among the installed ones. A name
// that is not installed is said once per name and program run, through
// the prompt service, and the report goes to the default printer; an empty
// name means the default printer. With no printer at all nothing prints.
class ReportPrinter
{
public:
    // Prints `copies` copies of every page; false when nothing was printed
    // (no printer, or the printer refused the job).
    static bool print(const ReportDocument &document, const QString &printerName, int copies,
                      QWidget *parent = nullptr);

    // Draws the document on `printer`, already chosen, `copies` times: by
    // the printer's own copy count when it can make copies, else page by
    // page again. False when the printer cannot be painted on.
    static bool print(const ReportDocument &document, QPrinter &printer, int copies);

    // The installed printer of that name, or the default printer (said once
    // per name and run when the name is not installed); null, also said
    // once, when there is no printer at all.
    static QPrinterInfo lookUp(const QString &printerName);

    static QString missingPrinterMessage(const QString &name)
    {
        return QStringLiteral("La impresora «%1» no está instalada; se imprime en la impresora predeterminada.")
            .arg(name);
    }
    static QString noPrinterMessage() { return QStringLiteral("No hay ninguna impresora instalada."); }
    static QString printErrorMessage() { return QStringLiteral("No se ha podido imprimir el informe."); }

    // Forgets which printers were said to be missing (tests).
    static void resetWarnings();
};

} // namespace molvar

#pragma once

#include <QByteArray>
#include <QString>

namespace molvar {

struct ReportDefinition;

// Report files: JSON text, indented, keys in alphabetical order, so that
// two versions of a report can be read and compared. The file carries the
// format marker "format": "molvar-report" and "version": 1; a file without
// them, of a later version, or not JSON at all is refused with
// "Formato de informe no reconocido". Keys left out take their defaults,
// and the writer leaves defaults out. docs/ARCHITECTURE.md shows a file.
class ReportFile
{
public:
    static constexpr int Version = 1;
    static QString formatMarker() { return QStringLiteral("molvar-report"); }

    // Throw ReportError.
    static ReportDefinition parse(const QByteArray &bytes);
    static ReportDefinition read(const QString &path);
    static QByteArray serialize(const ReportDefinition &definition);
    static void write(const QString &path, const ReportDefinition &definition);
    static QString readTitle(const QString &path);

    // The file `name` in `folder`, where the name is matched ignoring case
    // (REPORT/Factura.QR2 is found as factura.qr2) when no file has it
    // exactly; the exact path when neither exists.
    static QString resolve(const QString &folder, const QString &name);
};

} // namespace molvar

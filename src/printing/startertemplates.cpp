/*
 * Provides six starter templates from the program's resources, writes their files into a report
 * folder and adds matching rows to an empty template catalogue. Both install() and fillCatalogue()
 * walk entries(). As a result the catalogue codes 1 to 6 follow that list's order, and each
 * Fichero names a file that install() writes.
 */
#include "startertemplates.h"

#include "database.h"
#include "dialect.h"
#include "reporterror.h"
#include "reportfile.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace molvar {

QList<StarterTemplates::Entry> StarterTemplates::entries()
{
    return {
        {QStringLiteral("ALBARÁN"), QStringLiteral("A"), QStringLiteral("albaran.qr2")},
        {QStringLiteral("DECLARACIÓN DE CONFORMIDAD"), QStringLiteral("D"), QStringLiteral("declaracion_conformidad.qr2")},
        {QStringLiteral("ORDEN DE TRABAJO"), QStringLiteral("T"), QStringLiteral("orden_trabajo.qr2")},
        {QStringLiteral("FACTURA DE ALBARANES"), QStringLiteral("J"), QStringLiteral("factura_albaranes.qr2")},
        {QStringLiteral("FACTURA DIRECTA"), QStringLiteral("F"), QStringLiteral("factura_directa.qr2")},
        {QStringLiteral("CARACTERÍSTICAS DE LA PRÓTESIS"), QStringLiteral("C"), QStringLiteral("caracteristicas_protesis.qr2")},
    };
}

QByteArray StarterTemplates::contents(const QString &file)
{
    // Read from the Qt resource prefix. A file that is missing there gives an empty QByteArray
    // rather than an error.
    QFile f(QStringLiteral(":/molvar/starter/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

int StarterTemplates::install(const QString &reportFolder)
{
    if (!QDir().mkpath(reportFolder))
        throw ReportError(QStringLiteral("No se puede crear la carpeta de informes %1").arg(reportFolder));
    int written = 0;
    for (const Entry &e : entries()) {
        // The check goes through ReportFile::resolve, which matches names ignoring case, so a
        // lab's own "Albaran.QR2" keeps the starter albaran.qr2 from being written.
        if (QFileInfo::exists(ReportFile::resolve(reportFolder, e.file)))
            continue;
        // QSaveFile writes to a temporary file and renames it only on commit(), so a failed write
        // leaves nothing under the template's name.
        QSaveFile file(QDir(reportFolder).filePath(e.file));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents(e.file)) < 0 || !file.commit())
            throw ReportError(QStringLiteral("No se puede escribir el informe %1: %2").arg(file.fileName(), file.errorString()));
        ++written;
    }
    return written;
}

int StarterTemplates::fillCatalogue(Database &db)
{
    const QString table = QStringLiteral("plantillas");
    // The count and all the inserts run in one transaction, committed only at the end. An insert
    // that throws skips commit(), and the DatabaseError reaches the caller.
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Dialect::quote(table))).toLongLong() > 0)
        return 0;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                            .arg(Dialect::quote(table), Dialect::quote(QStringLiteral("Codigo")),
                                 Dialect::quote(QStringLiteral("Nombre")), Dialect::quote(QStringLiteral("Tipo")),
                                 Dialect::quote(QStringLiteral("Fichero")));
    // Codes are numbered 1 to 6 in list order, and the final value, 6, is the count returned.
    int code = 0;
    for (const Entry &e : entries())
        db.exec(sql, {double(++code), e.name, e.kind, e.file});
    db.noteChanged(table);
    tx.commit();
    return code;
}

} // namespace molvar

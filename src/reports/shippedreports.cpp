/*
 * Lists, reads and installs the report files bundled as Qt resources under one resource folder.
 * install() writes each bundled file the report folder lacks and counts the ones it wrote.
 */
#include "shippedreports.h"

#include "reporterror.h"
#include "reportfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace molvar {

namespace {

const QString kResources = QStringLiteral(":/molvar/reports/");

} // namespace

QStringList ShippedReports::names()
{
    QStringList files = QDir(kResources).entryList(QDir::Files, QDir::Name);
    return files;
}

QByteArray ShippedReports::contents(const QString &name)
{
    QFile file(kResources + name);
    // A name not in the resources fails to open and gives an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

int ShippedReports::install(const QString &reportFolder)
{
    if (!QDir().mkpath(reportFolder))
        throw ReportError(QStringLiteral("No se puede crear la carpeta de informes %1").arg(reportFolder));
    int written = 0;
    for (const QString &name : names()) {
        // Matched as the windows match names: a "Facturas_Emitidas.QR2" the
        // lab keeps counts as this one.
        if (QFileInfo::exists(ReportFile::resolve(reportFolder, name)))
            continue;
        // QSaveFile writes to a temporary and replaces the target only at commit, so a failed
        // write leaves no partial report file.
        QSaveFile file(QDir(reportFolder).filePath(name));
        // The first failure throws; the files written before it stay in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents(name)) < 0 || !file.commit())
            throw ReportError(QStringLiteral("No se puede escribir el informe %1: %2").arg(file.fileName(), file.errorString()));
        ++written;
    }
    return written;
}

} // namespace molvar

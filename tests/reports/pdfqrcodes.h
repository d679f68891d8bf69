#pragma once

// The QR codes printed on a PDF file, read back the way a phone would:
// the first page rendered at 300 dpi by `pdftoppm` (poppler-utils) and
// decoded by `zbarimg` (zbar-tools). One string per code found.

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace molvar {

inline QStringList pdfQrCodes(const QString &pdf, QString *error)
{
    QTemporaryDir dir;
    const QString stem = QDir(dir.path()).filePath(QStringLiteral("page"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    if (!render.waitForFinished(-1) || render.exitStatus() != QProcess::NormalExit || render.exitCode() != 0) {
        *error = QStringLiteral("pdftoppm (poppler-utils) could not render %1: %2")
                     .arg(pdf, QString::fromLocal8Bit(render.readAllStandardError()) + render.errorString());
        return {};
    }
    QProcess decode;
    decode.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                             QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"),
                                             stem + QStringLiteral(".png")});
    if (!decode.waitForFinished(-1) || decode.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("zbarimg (zbar-tools) did not run: %1").arg(decode.errorString());
        return {};
    }
    // zbarimg exits with 4 when it found no code.
    if (decode.exitCode() != 0 && decode.exitCode() != 4) {
        *error = QStringLiteral("zbarimg (zbar-tools) failed: %1").arg(QString::fromLocal8Bit(decode.readAllStandardError()));
        return {};
    }
    QStringList codes = QString::fromUtf8(decode.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return codes;
}

} // namespace molvar

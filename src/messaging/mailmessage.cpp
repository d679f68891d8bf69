/*
 * Validates and serialises one e-mail as a multipart/mixed MIME message. check() should pass
 * before toMime(): it tests both addresses with isValidAddress, rejects control characters in the
 * subject and confirms each attachment is a readable file. toMime() writes the headers, with the
 * subject from encodeSubject(), then a base64 UTF-8 text part and one base64 part per attachment.
 * The parts are separated by a random boundary, and every line ends in CRLF.
 */
#include "mailmessage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

#include <stdexcept>

namespace molvar {

namespace {

const QByteArray kCrlf("\r\n");

// True only when every character is in 0x20 to 0x7e. A tab, a newline or anything beyond ASCII
// sends the subject or file name to the encoded form.
bool isPrintableAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// DEL and the Unicode line and paragraph separators are also caught, not just ASCII controls, so
// none of them can end up inside a header line.
bool hasControl(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// base64 in lines of 76 characters.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Leaves room for one CRLF per 76 characters plus one. For example, 100 bytes encode to 136
    // characters, written as a line of 76 and a line of 60, each ended by CRLF. Empty input gives
    // an empty result.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + kCrlf;
    return out;
}

// An attachment's name as a header parameter: quoted when plain ASCII,
// else RFC 2231 (percent-encoded UTF-8).
QByteArray fileNameParameter(const QString &name)
{
    // Quotes and backslashes would need escaping inside the quoted form, so they also send a name
    // to the encoded form. "informe.pdf" gives filename="informe.pdf"; "año.pdf" gives
    // filename*=UTF-8''a%C3%B1o.pdf.
    if (isPrintableAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return "filename=\"" + name.toLatin1() + '"';
    return "filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    // offsetFromUtc is in seconds. Turned into minutes, it is split into hours and minutes with
    // the sign kept apart, so 7200 s gives "+0200" and -12600 s gives "-0330".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale writes day and month names in English, as the header format needs, whatever the
    // user's locale.
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1()
           + zone.toLatin1();
}

} // namespace

bool MailMessage::isValidAddress(const QString &address)
{
    static const QRegularExpression re(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    // The 254-character cap is checked before the pattern. The pattern allows dot-separated atoms
    // before the @ and hyphenated labels after it, but no quoted forms, spaces or comments.
    return address.size() <= 254 && re.match(address).hasMatch();
}

QString MailMessage::check() const
{
    if (!isValidAddress(to))
        return QStringLiteral("Dirección de correo no válida: \"%1\"").arg(to);
    if (!isValidAddress(from))
        return QStringLiteral("Dirección del remitente no válida: \"%1\"").arg(from);
    if (hasControl(subject))
        return QStringLiteral("El asunto no puede contener saltos de línea");
    for (const QString &path : attachments) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return QStringLiteral("No se puede leer el fichero adjunto: %1").arg(path);
    }
    return {};
}

QByteArray MailMessage::encodeSubject(const QString &subject)
{
    // Plain ASCII goes as it is, unless it would pass the line length
    // SMTP allows: then it is split into encoded words like any other.
    if (isPrintableAscii(subject) && subject.size() <= 900)
        return subject.toLatin1();
    // Each encoded word carries whole characters: at most 45 bytes of UTF-8
    // (60 of base64), so with "=?UTF-8?B?" and "?=" it stays within 75.
    QList<QByteArray> words;
    QByteArray chunk;
    const QList<uint> codes = subject.toUcs4();
    for (uint code : codes) {
        // Each code point is converted on its own, so its UTF-8 bytes never split across two
        // encoded words.
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
        // Example: 22 two-byte characters fill 44 bytes, and the 23rd would make 46. So the first
        // word closes at 44 bytes and the 23rd character starts the next word.
        if (chunk.size() + bytes.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    // Words are joined by CRLF plus a space, which folds the header so each encoded word sits on
    // its own continuation line.
    return words.join("\r\n ");
}

QByteArray MailMessage::toMime() const
{
    // The boundary is made from a new UUID, so it does not occur in the base64 parts or the
    // headers.
    const QByteArray boundary = "=_molvar_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // The part of the sender after its first '@' ends the Message-ID.
    const QByteArray domain = from.section(QLatin1Char('@'), 1).toLatin1();

    QByteArray out;
    out += "Date: " + dateHeader() + kCrlf;
    out += "From: <" + from.toLatin1() + '>' + kCrlf;
    out += "To: <" + to.toLatin1() + '>' + kCrlf;
    out += "Subject: " + encodeSubject(subject) + kCrlf;
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domain + '>' + kCrlf;
    out += "MIME-Version: 1.0" + kCrlf;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrlf;
    out += kCrlf;
    out += "--" + boundary + kCrlf;
    out += "Content-Type: text/plain; charset=UTF-8" + kCrlf;
    out += "Content-Transfer-Encoding: base64" + kCrlf + kCrlf;
    QString text = body;
    // CRLF pairs first become LF so the second replace does not double them: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    out += base64Lines(text.toUtf8());

    const QMimeDatabase types;
    for (const QString &path : attachments) {
        QFile file(path);
        // Files are read again here. One that vanished or became unreadable after check() still
        // ends the build, with an exception.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("No se puede leer el fichero adjunto: %1").arg(path).toStdString());
        const QByteArray data = file.readAll();
        const QString name = QFileInfo(path).fileName();
        out += "--" + boundary + kCrlf;
        // QMimeDatabase chooses the part's type from the file's name and content.
        out += "Content-Type: " + types.mimeTypeForFile(path).name().toLatin1() + kCrlf;
        out += "Content-Transfer-Encoding: base64" + kCrlf;
        out += "Content-Disposition: attachment; " + fileNameParameter(name) + kCrlf + kCrlf;
        out += base64Lines(data);
    }
    // The boundary followed by two hyphens closes the multipart body.
    out += "--" + boundary + "--" + kCrlf;
    return out;
}

} // namespace molvar

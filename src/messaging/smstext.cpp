/*
 * Counts how a text splits into SMS parts and checks sender names. count first counts the GSM
 * alphabet with septets; a single character outside it switches the whole text to UTF-16 counting.
 * describe formats the result of count for the window.
 */
#include "smstext.h"

#include <QRegularExpression>

namespace molvar {

namespace {

const QString kBasic = QStringLiteral(
    "@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
const QString kExtension = QStringLiteral("\f^{}\\[~]|€");

// Septets of one character, 0 when it is not in the GSM alphabet.
int septets(QChar c)
{
    if (kBasic.contains(c))
        return 1;
    if (kExtension.contains(c))
        return 2;
    return 0;
}

} // namespace

SmsText::Count SmsText::count(const QString &text)
{
    Count result;
    if (text.isEmpty())
        return result;

    bool gsm = true;
    int total = 0;
    for (QChar c : text) {
        const int n = septets(c);
        if (n == 0) {
            gsm = false;
            break;
        }
        total += n;
    }

    if (!gsm) {
        result.unicode = true;
        result.units = int(text.size()); // UTF-16 code units
        // For example, 71 code units exceed 70, so each part holds 67 and parts is (71 + 66) / 67
        // = 2.
        result.perPart = result.units <= 70 ? 70 : 67;
        result.parts = (result.units + result.perPart - 1) / result.perPart;
        return result;
    }

    result.units = total;
    // perPart keeps its default of 160 when a GSM text fits in one part.
    if (total <= 160) {
        result.parts = 1;
        return result;
    }
    // Several parts of 153: an escaped character moves whole to the next.
    result.perPart = 153;
    result.parts = 1;
    int used = 0;
    for (QChar c : text) {
        const int n = septets(c);
        // For example, with 152 septets used, a € of 2 septets would exceed 153, so the € opens a
        // new part and the first part holds only 152.
        if (used + n > 153) {
            ++result.parts;
            used = 0;
        }
        used += n;
    }
    return result;
}

bool SmsText::isValidSender(const QString &sender)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]{1,11}$"));
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9]{1,15}$"));
    if (name.match(sender).hasMatch())
        return true;
    // The length check counts the "+", so "+" followed by 15 digits is refused even though the
    // pattern alone would take it. An empty sender matches neither rule.
    return sender.size() <= 15 && phone.match(sender).hasMatch();
}

QString SmsText::describe(const QString &text)
{
    const Count c = count(text);
    return QStringLiteral("%1 caracteres, %2 %3").arg(c.units).arg(c.parts)
        .arg(c.parts == 1 ? QStringLiteral("mensaje") : QStringLiteral("mensajes"));
}

} // namespace molvar

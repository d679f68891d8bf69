/*
 * Maps barcode types to their labels and to the one-letter codes they are stored as, and checks
 * whether a text can be encoded as a given type. EAN text must be all digits, either without its
 * check digit or with the right one. Codabar text is digits and "-$:/.+", and may carry A–D start
 * and stop letters; a text without them gets an A at both ends.
 */
#include "barcodekind.h"

namespace molvar {

namespace {

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isCodabarFrame(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('D');
}

// An EAN of `length` digits: the digits without the check digit, or with a
// check digit that must be the right one.
std::optional<QString> ean(const QString &text, int length)
{
    if (!allDigits(text))
        return std::nullopt;
    // For EAN 13, 12 digits pass as they are, and 13 pass only when the last one equals the check
    // digit computed from the first 12.
    if (text.size() == length - 1)
        return text;
    if (text.size() == length
        && BarcodeKind::eanCheckDigit(text.left(length - 1)) == text.at(length - 1).digitValue())
        return text;
    return std::nullopt;
}

} // namespace

QString BarcodeKind::label(Type type)
{
    switch (type) {
    case Type::Ean8:
        return QStringLiteral("Ean 8");
    case Type::Ean13:
        return QStringLiteral("Ean 13");
    case Type::Codabar:
        return QStringLiteral("Codabar");
    }
    return QString();
}

QString BarcodeKind::stored(Type type)
{
    switch (type) {
    case Type::Ean8:
        return QStringLiteral("8");
    case Type::Ean13:
        return QStringLiteral("1");
    case Type::Codabar:
        return QStringLiteral("B");
    }
    return QString();
}

std::optional<BarcodeKind::Type> BarcodeKind::fromStored(const QString &value)
{
    // The stored value is trimmed and uppercased before it is compared, so " 8" finds Ean8 and "b"
    // finds Codabar.
    for (Type t : {Type::Ean8, Type::Ean13, Type::Codabar})
        if (stored(t) == value.trimmed().toUpper())
            return t;
    return std::nullopt;
}

std::optional<QString> BarcodeKind::encodable(Type type, const QString &text)
{
    const QString value = text.trimmed().toUpper();
    switch (type) {
    case Type::Ean8:
        return ean(value, 8);
    case Type::Ean13:
        return ean(value, 13);
    case Type::Codabar: {
        QString body = value;
        // A frame needs A–D at both ends: "A123B" keeps its frame, "123" becomes "A123A", and "AB"
        // is rejected because its body is empty.
        const bool framed = value.size() >= 2 && isCodabarFrame(value.front()) && isCodabarFrame(value.back());
        if (framed)
            body = value.mid(1, value.size() - 2);
        if (body.isEmpty())
            return std::nullopt;
        for (const QChar c : body)
            if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && !QStringLiteral("-$:/.+").contains(c))
                return std::nullopt;
        return framed ? value : QLatin1Char('A') + value + QLatin1Char('A');
    }
    }
    return std::nullopt;
}

QString BarcodeKind::invalidMessage()
{
    return QStringLiteral("Código de barras no válido para el tipo elegido");
}

int BarcodeKind::eanCheckDigit(const QString &digits)
{
    // Weights 3 and 1 alternate from the rightmost digit.
    int sum = 0;
    // For "1234567" the products from the right are 21, 6, 15, 4, 9, 2 and 3, so the sum is 60 and
    // the check digit is 0, which makes "12345670" valid.
    int weight = 3;
    for (int i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer % 10 turns a sum ending in 0 into check digit 0 rather than 10.
    return (10 - sum % 10) % 10;
}

} // namespace molvar

#pragma once

#include <QString>

#include <optional>

namespace molvar {

// The bar code types a material's `Ean` can be drawn as, and the letter
// each one is stored as in `Cbarras`: "8" EAN-8, "1" EAN-13, "B" Codabar.
//
// check() tells whether a text can be drawn as a type before any drawing
// is tried, so that the editor shows a message instead of a broken
// picture: EAN-8 takes 7 digits (the check digit is added) or 8 digits
// whose last is the right check digit; EAN-13 the same with 12 or 13;
// Codabar digits and "-$:/.+", optionally already framed by a start and a
// stop letter A-D (when not, it is framed as "A…A").
class BarcodeKind
{
public:
    enum class Type { Ean8, Ean13, Codabar };

    // "Ean 8", "Ean 13", "Codabar": the radio buttons of the editor.
    static QString label(Type type);
    // "8", "1", "B".
    static QString stored(Type type);
    // The type of a stored letter; none for an empty or unknown value.
    static std::optional<Type> fromStored(const QString &value);

    // The text to encode for `ean` (a Codabar text with its start and stop
    // letters); none when the type cannot encode it.
    static std::optional<QString> encodable(Type type, const QString &ean);
    static bool check(Type type, const QString &ean) { return encodable(type, ean).has_value(); }

    // What the editor shows in place of a picture it cannot draw.
    static QString invalidMessage();

    // The EAN check digit of the digits given (without their check digit).
    static int eanCheckDigit(const QString &digits);
};

} // namespace molvar

#pragma once

#include <QString>

namespace molvar {

// What a text costs as SMS. A text made only of the GSM 7-bit alphabet
// goes in parts of 160 characters, or of 153 when it needs several (the
// rest of each part carries the joining header); the characters of the
// alphabet's extension (€ [ ] { } | ^ ~ \ and form feed) count two and are
// never split between parts. Any character outside the alphabet (such as
// á í ó ú, which unlike é and ñ are not in it) sends the whole text as
// UCS-2 in parts of 70, or 67 when several; characters beyond the basic
// plane count two.
class SmsText
{
public:
    struct Count
    {
        int units = 0;     // characters as the gateway counts them
        int parts = 0;     // messages the text is sent as (0 when empty)
        int perPart = 160; // capacity of each part of this text
        bool unicode = false;
    };

    static Count count(const QString &text);

    // "Remitente": up to 11 letters and digits, or a phone number (digits
    // with an optional leading "+", at most 15 characters in all).
    static bool isValidSender(const QString &sender);

    // The counter shown under "Mensaje": "12 caracteres, 1 mensaje".
    static QString describe(const QString &text);
};

} // namespace molvar

#pragma once

#include <QString>

#include <string>

namespace molvar {

// The form in which the word search compares text: Spanish accents and
// cedilla removed, ASCII letters in lower case. The same mapping exists as
// the SQL function molvar_fold on both engines, so an index over the folded
// text and a folded search word always agree.
class TextFold
{
public:
    static QString fold(const QString &text);
    // The same folding on UTF-8 bytes, for the engine's SQL function: no
    // conversion through QString, as it runs once per row scanned.
    static void foldUtf8(const char *text, int bytes, std::string &out);
    // The accented letters and what they fold to, for the SQL definition.
    static const QString &accented();
    static const QString &plain();
    // The key names are ordered by, as a Spanish reader expects: the folded
    // text, except that "ñ" (either case) becomes "n~", after every "n"
    // followed by a letter and before "o". Compared byte-wise it gives
    // "Álvarez" < "Ángel" < "Nuñez" < "Ñoño" < "Óscar" < "Zamora". The same
    // mapping exists as the SQL function molvar_sortkey on both engines, and
    // the indexes of the name orders are built over it.
    static QString sortKey(const QString &text);
    static void sortKeyUtf8(const char *text, int bytes, std::string &out);
    // Escapes LIKE's wildcards with '!' so a word matches literally.
    static QString likeContains(const QString &word);
};

} // namespace molvar

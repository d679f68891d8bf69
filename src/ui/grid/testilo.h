#pragma once

#include "gridstyle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace molvar {

// The holder of the named grid style sheets for the whole run. The program
// loads them once at start from <program folder>/ini/estilos.ini; every
// list window lists them in "Estilos", applies the one chosen and writes
// them all back with "Guardar estilos".
//
// The built-in styles ("Estándar", "Clásico", "Azul", "Verde") are always
// there: a missing or unreadable file leaves just them, and a style of the
// file with the name of a built-in one replaces it. The list is therefore
// never empty.
//
// The file has one group per style, "Estilo1", "Estilo2", ... in the
// order of the list, each with the style's name ("Nombre"), its font
// ("Fuente", QFont::toString), its colours ("#rrggbb" or "#aarrggbb";
// empty for the platform's own) and its two flags. A value that cannot be
// read takes the value of the standard style instead.
class Testilo
{
public:
    // Just the built-in styles; file() is empty.
    Testilo();

    // The one holder of the program.
    static Testilo &instance();
    // The style file of the program: <programFolder>/ini/estilos.ini.
    static QString programFile(const QString &programFolder);

    // Replaces the styles by the built-in ones followed by those of `file`.
    // Returns false when the file exists but cannot be read (the styles
    // are then the built-in ones); a missing file is the usual first run
    // and returns true. file() becomes `file` either way.
    bool load(const QString &file);
    // Writes every style to `file`, replacing it and creating its folder.
    bool save(const QString &file) const;
    QString file() const { return m_file; }

    // The names in the order of the list.
    QStringList names() const;
    std::optional<GridStyle> style(const QString &name) const;
    // Replaces the style of that name, or adds it at the end. A style
    // without a name is ignored: the list could not show it.
    void setStyle(const GridStyle &style);

    static QList<GridStyle> builtInStyles();

private:
    QList<GridStyle> m_styles;
    QString m_file;
};

} // namespace molvar

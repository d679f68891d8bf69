/*
 * Holds the main window's menu commands and toolbar shortcuts as two static tables, each built
 * once on first use. commands gives every menu item with its menu path, window kind, caption and
 * opening, in menu-bar order. menus derives the top-level menus from those paths, and find looks a
 * command up by its item text. Shortcuts point at commands only through that item text, so a
 * shortcut's item must equal a command's item exactly for find to reach it.
 */
#include "commandtable.h"

#include <QStringList>

namespace molvar {

namespace {

using Opening = CommandTable::Opening;

// Builds a Command from its five fields in declaration order, so each table row stays one call.
CommandTable::Command cmd(const QString &menu, const QString &item, const QString &kind, const QString &caption,
                          Opening opening)
{
    return {menu, item, kind, caption, opening};
}

} // namespace

// The returned reference points into a function-local static that lives for the rest of the
// program. This is what lets find hand out pointers into it.
const QList<CommandTable::Command> &CommandTable::commands()
{
    // The part before "/" is the top-level menu and the part after is the submenu, so masters,
    // auxiliary and files all fall under one "&Ficheros" menu. The "&" marks the menu's keyboard
    // mnemonic letter.
    static const QString masters = QStringLiteral("&Ficheros/Ficheros maestros");
    static const QString auxiliary = QStringLiteral("&Ficheros/Ficheros auxiliares");
    static const QString files = QStringLiteral("&Ficheros");
    static const QString processes = QStringLiteral("Procesos");
    static const QString reports = QStringLiteral("Informes");
    static const QString utilities = QStringLiteral("Utilidades");
    static const QString window = QStringLiteral("Ventana");
    // Rows go in menu-bar order. Rows with ChangeCompany or Nothing carry an empty kind and
    // caption. Window-menu rows use kind to say how to arrange ("vertical", "cascade", "close" and
    // so on) and leave caption empty.
    static const QList<Command> table = {
        cmd(masters, QStringLiteral("Pacientes"), QStringLiteral("Tbrwcli"), QStringLiteral("Pacientes"), Opening::OpenList),
        cmd(masters, QStringLiteral("Clinicas"), QStringLiteral("Tbrwdentista"), QStringLiteral("Dentistas-Prescriptores"), Opening::OpenList),
        cmd(masters, QStringLiteral("Dentistas - Prescriptores"), QStringLiteral("Tbrwprescrip"), QStringLiteral("Dentistas - Prescriptores"), Opening::OpenList),
        cmd(masters, QStringLiteral("Proveedores"), QStringLiteral("Tbrwprov"), QStringLiteral("Proveedores"), Opening::OpenList),
        cmd(masters, QStringLiteral("Trabajos"), QStringLiteral("Tbrwmateriales"), QStringLiteral("Trabajos"), Opening::OpenList),
        cmd(masters, QStringLiteral("Materiales"), QStringLiteral("Tbrwclotes"), QStringLiteral("Materiales"), Opening::OpenList),
        cmd(masters, QStringLiteral("Protocolos"), QStringLiteral("Tbrwproto"), QStringLiteral("Protocolos"), Opening::OpenList),
        cmd(masters, QStringLiteral("Contactos"), QStringLiteral("Tbrwcontactos"), QStringLiteral("Contactos"), Opening::OpenList),
        cmd(masters, QStringLiteral("Conceptos de gastos"), QStringLiteral("Tbrwgastos"), QStringLiteral("Grupos de gastos"), Opening::OpenList),
        cmd(masters, QStringLiteral("Series facturas"), QStringLiteral("Tbrwfrasseries"), QStringLiteral("Series de facturas"), Opening::OpenList),
        cmd(masters, QStringLiteral("Plantillas email"), QStringLiteral("Tbrwpemail"), QStringLiteral("Plantillas de email"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Formas de pago"), QStringLiteral("Tbrwfpagos"), QStringLiteral("Formas de pagos"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Provincias"), QStringLiteral("Tfprovincia"), QStringLiteral("Provincias"), Opening::SingleModeless),
        cmd(auxiliary, QStringLiteral("Cuentas contables"), QStringLiteral("Tbrwcuent"), QStringLiteral("Cuentas"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Tipos de contactos"), QStringLiteral("Tbrwtcon"), QStringLiteral("Tipos de contacto"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Tipos de articulos"), QStringLiteral("Tbrwtipoart"), QStringLiteral("Tipos de artículos"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Colores protesis"), QStringLiteral("Tbrwcolores"), QStringLiteral("Colores protesis"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Tecnico laboratorio"), QStringLiteral("Tbrwtecnico"), QStringLiteral("Tecnicos laboratorio"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Tipos de trabajos - protesis"), QStringLiteral("Tbrwtrab"), QStringLiteral("Tipos de trabajos - protesis"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Tipos de prueba"), QStringLiteral("Tbrwtp"), QStringLiteral("Tipos de prueba. Protesis"), Opening::OpenList),
        cmd(auxiliary, QStringLiteral("Tipos de lotes"), QStringLiteral("Tbrwtipolotes"), QStringLiteral("Tipo de lotes"), Opening::OpenList),
        cmd(files, QStringLiteral("Parametros"), QStringLiteral("Tempresadlg"), QStringLiteral("Datos de empresa."), Opening::SingleModeless),
        cmd(files, QStringLiteral("Cambio empresa"), QString(), QString(), Opening::ChangeCompany),
        cmd(processes, QStringLiteral("Ordenes de trabajo"), QStringLiteral("Tbrwordenes"), QStringLiteral("Ordenes de trabajo"), Opening::OpenList),
        cmd(processes, QStringLiteral("Albaranes clinicas"), QStringLiteral("Tbrwalbaran"), QStringLiteral("Albaranes a clinicas"), Opening::OpenList),
        cmd(processes, QStringLiteral("Mantenimiento facturas"), QStringLiteral("Tbrwfactura"), QStringLiteral("Facturas"), Opening::OpenList),
        cmd(processes, QStringLiteral("Planificación trabajos"), QStringLiteral("Tdlgplaning"), QStringLiteral("Agenda planificación trabajos"), Opening::Modal),
        cmd(processes, QStringLiteral("Facturas de gastos"), QStringLiteral("Tbrwfrasprov"), QStringLiteral("Compras y gastos"), Opening::OpenList),
        cmd(processes, QStringLiteral("Movimientos de caja"), QStringLiteral("Tbrwcaixa"), QStringLiteral("Movimientos de caja"), Opening::OpenList),
        cmd(processes, QStringLiteral("Cobros pendientes"), QStringLiteral("Tbrwpen"), QStringLiteral("Cobros pendientes"), Opening::OpenList),
        cmd(processes, QStringLiteral("Pagos pendientes"), QString(), QString(), Opening::Nothing),
        cmd(processes, QStringLiteral("Buscar lote"), QStringLiteral("Tbuscalote"), QStringLiteral("Buscar lote"), Opening::Modal),
        cmd(reports, QStringLiteral("Informes predefinidos"), QStringLiteral("Tdlginformes"), QStringLiteral("Informes"), Opening::Modal),
        cmd(reports, QStringLiteral("Plantillas"), QStringLiteral("Tbrwplantillas"), QStringLiteral("Plantillas"), Opening::OpenList),
        cmd(reports, QStringLiteral("Generador de informes"), QStringLiteral("Tbrwrepor"), QStringLiteral("Generador de informes y plantillas"), Opening::OpenList),
        cmd(reports, QStringLiteral("Antigüedad de saldos"), QStringLiteral("Tantsaldos"), QStringLiteral("Antigüedad de saldos"), Opening::Modal),
        cmd(utilities, QStringLiteral("Configurar impresoras"), QStringLiteral("Tdlgimp"), QStringLiteral("Configurar Impresoras"), Opening::ModalCentred),
        cmd(utilities, QStringLiteral("Copias de seguridad"), QStringLiteral("Tdlgcopias"), QStringLiteral("Copias de seguridad"), Opening::ModalCentred),
        cmd(utilities, QStringLiteral("Regenerar tablas"), QStringLiteral("Tregendb"), QStringLiteral("Verificación y Regeneración de Ficheros"), Opening::Modal),
        cmd(utilities, QStringLiteral("Importar datos de otra instalación"), QStringLiteral("Tdlgmigrar"), QStringLiteral("Importar datos de otra instalación"), Opening::Modal),
        cmd(utilities, QStringLiteral("Simulador prestamo"), QStringLiteral("Tcalcinterdlg"), QStringLiteral("Calcular interés"), Opening::Modal),
        cmd(utilities, QStringLiteral("Ayuda"), QString(), QString(), Opening::Nothing),
        cmd(utilities, QStringLiteral("Acerca de..."), QStringLiteral("TAboutForm"), QStringLiteral("Acerca de Molvar ..."), Opening::Modal),
        cmd(window, QStringLiteral("Mosaico vertical"), QStringLiteral("vertical"), QString(), Opening::Arrange),
        cmd(window, QStringLiteral("Mosaico horizontal"), QStringLiteral("horizontal"), QString(), Opening::Arrange),
        cmd(window, QStringLiteral("Cascada"), QStringLiteral("cascade"), QString(), Opening::Arrange),
        cmd(window, QStringLiteral("Organizar"), QStringLiteral("tile"), QString(), Opening::Arrange),
        cmd(window, QStringLiteral("Minimizar todas"), QStringLiteral("minimize"), QString(), Opening::Arrange),
        cmd(window, QStringLiteral("Maximizar todas"), QStringLiteral("maximize"), QString(), Opening::Arrange),
        cmd(window, QStringLiteral("Cerrar todas"), QStringLiteral("close"), QString(), Opening::Arrange),
    };
    // The table is built on the first call only, and later calls return the same list.
    return table;
}

// Lists each top-level menu once, in order of first appearance. With the table above that gives
// five menus: "&Ficheros", "Procesos", "Informes", "Utilidades", "Ventana".
QStringList CommandTable::menus()
{
    QStringList out;
    for (const Command &c : commands()) {
        // Takes the text before the first "/". A path with no "/", such as "Procesos", comes back
        // whole.
        const QString top = c.menu.section(QLatin1Char('/'), 0, 0);
        // The contains check keeps the menus that share "&Ficheros" from appearing three times.
        // Because it scans the list, the first occurrence fixes the order.
        if (!out.contains(top))
            out.append(top);
    }
    return out;
}

// Does a linear scan with an exact, case-sensitive match, so accents count: "Planificación
// trabajos" matches but "Planificacion trabajos" does not. If two rows shared an item text, the
// first would win.
const CommandTable::Command *CommandTable::find(const QString &item)
{
    for (const Command &c : commands()) {
        // The returned pointer stays valid for the whole run because the table is static and never
        // changes.
        if (c.item == item)
            return &c;
    }
    // Unknown text gives nullptr, and callers must check for it before use.
    return nullptr;
}

// The toolbar shortcuts, left to right. Each of the twelve names in its item field a command
// present in commands(). The toolbar text may differ from the menu text, as with "Mto. Facturas"
// for "Mantenimiento facturas".
const QList<CommandTable::Shortcut> &CommandTable::shortcuts()
{
    // Only "Clinicas" has separatorBefore set, so the toolbar gets a single separator between
    // "Pacientes" and "Clinicas".
    static const QList<Shortcut> bar = {
        {QStringLiteral("Pacientes"), QStringLiteral("Pacientes"), false, QStringLiteral("system-users")},
        {QStringLiteral("Clinicas"), QStringLiteral("Clinicas"), true, QStringLiteral("go-home")},
        {QStringLiteral("Dentistas"), QStringLiteral("Dentistas - Prescriptores"), false, QStringLiteral("x-office-address-book")},
        {QStringLiteral("Trabajos"), QStringLiteral("Trabajos"), false, QStringLiteral("package-x-generic")},
        {QStringLiteral("Ordenes de trabajo"), QStringLiteral("Ordenes de trabajo"), false, QStringLiteral("document-properties")},
        {QStringLiteral("Albaranes clinicas"), QStringLiteral("Albaranes clinicas"), false, QStringLiteral("x-office-document")},
        {QStringLiteral("Mto. Facturas"), QStringLiteral("Mantenimiento facturas"), false, QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("Proveedores"), QStringLiteral("Proveedores"), false, QStringLiteral("folder")},
        {QStringLiteral("Gen.Informes"), QStringLiteral("Generador de informes"), false, QStringLiteral("document-print-preview")},
        {QStringLiteral("Planificación trabajos"), QStringLiteral("Planificación trabajos"), false, QStringLiteral("x-office-calendar")},
        {QStringLiteral("Parámetros"), QStringLiteral("Parametros"), false, QStringLiteral("preferences-system")},
        {QStringLiteral("Cambio empresa"), QStringLiteral("Cambio empresa"), false, QStringLiteral("view-refresh")},
    };
    // Like commands(), this is built once and returned by reference for the program's lifetime.
    return bar;
}

} // namespace molvar

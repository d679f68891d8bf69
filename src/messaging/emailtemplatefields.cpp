/*
 * Supplies the fixed texts of the e-mail template editor. These are the kind names, indexed by
 * `Tipo` minus 1, and three pages of reference lists, built once in a function-local static and
 * returned by reference. pageForType maps a template kind to the index of its page in that list,
 * so both must keep the same order: invoice at 0, delivery note at 1.
 */
#include "emailtemplatefields.h"

namespace molvar {

QStringList EmailTemplateFields::typeTexts()
{
    // The order gives index = Tipo - 1: Tipo 2 (Invoice) is index 1, "Factura". A new kind needs
    // its text placed at the position of its value.
    return {QStringLiteral("Presupuesto"), QStringLiteral("Factura"), QStringLiteral("Albarán")};
}

const QList<EmailTemplateFields::Page> &EmailTemplateFields::pages()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The invoice and delivery note pages hold one untitled list each; the fixed
    // fields page holds four titled lists. Entries are display text only, with the code to type in
    // brackets.
    static const QList<Page> pages = {
        {QStringLiteral(" Factura "),
         {{QString(),
           {QStringLiteral("(300) Serie factura"), QStringLiteral("(301) Nº factura"), QStringLiteral("(302) fecha factura"),
            QStringLiteral("(303) Centro sanitario"), QStringLiteral("(304) Prescriptor"), QStringLiteral("(305) NºColegiado"),
            QStringLiteral("(306) Código y nombre paciente"), QStringLiteral("(307) Fecha naciemiento paciente"),
            QStringLiteral("(308) Fecha fabricación protesis"), QStringLiteral("(309) Compensación de una deficiencia"),
            QStringLiteral("(310) Sustitución o modificación anatomia dental"), QStringLiteral("(311) Importe bruto"),
            QStringLiteral("(312) % Descuento"), QStringLiteral("(313) Importe descuento"), QStringLiteral("(314) Base imponible"),
            QStringLiteral("(315) %Irpf"), QStringLiteral("(316) %Iva"), QStringLiteral("(317) Cuota IRPF"),
            QStringLiteral("(318) Cuota IVA"), QStringLiteral("(319) Total Factura")}}}},
        {QStringLiteral(" Albarán "),
         {{QString(),
           {QStringLiteral("(400) Nº albarán"), QStringLiteral("(401) Código obra"), QStringLiteral("(402) Nombre obra"),
            QStringLiteral("(403) Nombre cliente"), QStringLiteral("(404) Fecha albarán"), QStringLiteral("(405) Importe mano obra"),
            QStringLiteral("(406) Importe material"), QStringLiteral("(407) Importe albarán"), QStringLiteral("(408) Nº factura"),
            QStringLiteral("(409) Serie factura"), QStringLiteral("(410) Fecha factura")}}}},
        {QStringLiteral(" Campos fijos "),
         {{QStringLiteral("Pacientes"),
           {QStringLiteral("(500) Código "), QStringLiteral("(501) Nombre"), QStringLiteral("(502) Razón social"),
            QStringLiteral("(503) Cif"), QStringLiteral("(504) Domicilio"), QStringLiteral("(505) Población"),
            QStringLiteral("(506) Código postal"), QStringLiteral("(507) Provincia"), QStringLiteral("(508) Tlf #1"),
            QStringLiteral("(509) Tlf #2"), QStringLiteral("(510) Fax"), QStringLiteral("(511) Email"),
            QStringLiteral("(512) Forma de pago"), QStringLiteral("(513) Datos bancarios")}},
          {QStringLiteral("Proveedor"),
           {QStringLiteral("(600) Código"), QStringLiteral("(601) Nombre"), QStringLiteral("(602) Razón social"),
            QStringLiteral("(603) Cif"), QStringLiteral("(604) Domicilio"), QStringLiteral("(605) Población"),
            QStringLiteral("(606) Código postal"), QStringLiteral("(607) Provincia"), QStringLiteral("(608) Tlf #1"),
            QStringLiteral("(609) Tlf #2"), QStringLiteral("(610) Fax"), QStringLiteral("(611) Email #1"),
            QStringLiteral("(612) Email #2"), QStringLiteral("(613) Email #3"), QStringLiteral("(614) Forma de pago"),
            QStringLiteral("(615) Datos bancarios")}},
          {QStringLiteral("Datos laboratorio"),
           {QStringLiteral("(700) Nombre empresa"), QStringLiteral("(701) Razon social"), QStringLiteral("(702) Cif"),
            QStringLiteral("(703) Domicilio"), QStringLiteral("(704) Población"), QStringLiteral("(705) Código postal"),
            QStringLiteral("(706) Provincia"), QStringLiteral("(707) Tlf #1"), QStringLiteral("(708) Tlf #2"),
            QStringLiteral("(709) Fax"), QStringLiteral("(710) Email")}},
          {QStringLiteral("Dentista/Prescriptor"),
           {QStringLiteral("(800) Código"), QStringLiteral("(801) Nombre"), QStringLiteral("(802) Razon social"),
            QStringLiteral("(803) NºColegiado"), QStringLiteral("(804) Cif"), QStringLiteral("(805) Domicilio"),
            QStringLiteral("(806) Población"), QStringLiteral("(807) Código postal"), QStringLiteral("(808) Provincia"),
            QStringLiteral("(809) Tlf #1"), QStringLiteral("(810) Tlf #2"), QStringLiteral("(811) Fax"),
            QStringLiteral("(812) Email")}}}},
    };
    return pages;
}

// The returned index points into pages(): 0 is " Factura " and 1 is " Albarán ".
int EmailTemplateFields::pageForType(int type)
{
    switch (type) {
    case Invoice:
        return 0;
    case DeliveryNote:
        return 1;
    default:
        // Quote (1) and any unknown value come here, so a quote leaves the shown page as it is. "
        // Campos fijos " (index 2) is never chosen by type.
        return -1;
    }
}

} // namespace molvar

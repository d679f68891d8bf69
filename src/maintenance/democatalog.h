#pragma once

#include <span>

namespace molvar {

// The fixed material the demo laboratory is made of: Spanish provinces and
// towns, first names and surnames, street names, clinic names, the works a
// prosthesis laboratory sells, the materials it traces, colours, payment
// methods and banks. Plain constant tables; DemoDataGenerator combines them
// with its random source. Texts are UTF-8 literals with their accents.
class DemoCatalog
{
public:
    struct Province
    {
        const char16_t *code;      // INE code, also the first two digits of its postal codes
        const char16_t *name;      // official name
        const char16_t *shortName; // at most 11 characters, for the towns table
        const char16_t *zone;      // community, 3 letters
        const char16_t *community; // at most 17 characters
    };
    struct Town
    {
        const char16_t *name;
        int province; // index in provinces()
        int postalCode;
        int population;
    };
    struct Bank
    {
        const char16_t *entity; // 4-digit bank code of Spanish account numbers
        const char16_t *name;
    };
    struct PaymentMethod
    {
        const char16_t *name;
        const char16_t *kind;   // "F", "P", "Z" or empty
        int days;
        int firstShare;         // "P": percentage of the first instalment
        int secondDays;         // "P": days of the second instalment, 0 when none
        int instalments;        // "Z"
        bool cashBook;
    };
    struct ArticleType
    {
        const char16_t *name;
        int workKind; // index in workKinds()
        int colour;   // display colour, 0xRRGGBB
    };
    struct Article
    {
        const char16_t *code;
        const char16_t *description;
        int type;          // index in articleTypes()
        double price;      // today's price of price list 1
        int costPercent;   // cost as a percentage of the price
        char16_t vatClass; // 'N', 'R' or 'S'
        bool perTooth;     // quantity = number of teeth
        bool stock;        // stock controlled
        bool editable;     // description editable in documents
        int materials[3];  // composite list: indexes in materials() + 1, 0 = none
    };
    struct Material
    {
        const char16_t *description;
        const char16_t *distributor;
        const char16_t *brand;
        const char16_t *model;
        int family;  // index in materialFamilies()
        int supplier;// index in suppliers()
        double cost;
    };
    struct Supplier
    {
        const char16_t *name;
        const char16_t *legalName;
        const char16_t *nif;
        int town; // index in towns()
    };

    static std::span<const Province> provinces();
    static std::span<const Town> towns();
    static std::span<const char16_t *const> femaleNames();
    static std::span<const char16_t *const> maleNames();
    static std::span<const char16_t *const> surnames(); // most frequent first
    static std::span<const char16_t *const> streets();
    static std::span<const char16_t *const> clinicWords();
    static std::span<const Bank> banks();
    static std::span<const PaymentMethod> paymentMethods();
    static std::span<const char16_t *const> workKinds();
    static std::span<const char16_t *const> fittingTests();
    static std::span<const ArticleType> articleTypes();
    static std::span<const Article> articles();
    static std::span<const char16_t *const> materialFamilies();
    static std::span<const Material> materials();
    static std::span<const Supplier> suppliers();
    static std::span<const char16_t *const> colours();
    static std::span<const char16_t *const> noteRemarks();
    static std::span<const char16_t *const> noteMemos();
    // Provinces the laboratory may be based in (indexes in provinces()).
    static std::span<const int> homeProvinces();
};

} // namespace molvar

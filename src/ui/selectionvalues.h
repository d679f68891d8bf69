#pragma once

#include <QString>
#include <QVariant>

#include <array>

namespace molvar {

// The values through which a window asks a list window to pick a record
// and gets the answer back, kept for the whole run:
//
//  - the selection flag: the opener sets it just before it creates a list
//    window in selection mode; the new window takes it over with
//    takeSelectionFlag(), which also clears it, so the next window opened
//    normally is not in selection mode;
//  - the code-order flag: set by a caller whose current order is by code,
//    so that the clients' lookup window starts ordered by code instead of
//    by name;
//  - one selected value per kind of record: the opener clears the value of
//    its kind before it opens the window, the window writes the chosen
//    record's code (and, for the kinds that carry one, its name or
//    description) when the user chooses, and the opener reads it after the
//    window closes. A value still empty (code 0, or empty text for the
//    kinds with a text code) means that nothing was chosen.
//
// The values are plain shared state of the user-interface thread; they are
// not guarded against concurrent use.
class SelectionValues
{
public:
    enum class Kind {
        ClientPatient,   // float code + name
        Clinic,          // float code + name
        Prescriber,      // float code + name
        Supplier,        // text code
        Article,         // text code + description
        PaymentMethod,   // float code
        Account,         // text code
        ExpenseConcept,  // float code
        Material,        // float code
        ArticleType,     // float code
        Technician,      // float code + name
        Colour,          // float code + name
        KindOfWork,      // float code + name
        KindOfTest,      // float code + name
        BatchType,       // float code + name
        Protocol,        // float code + name
        Template,        // text: the file name of a report template
        InvoiceSeries,   // text: the letter of an invoice series
        ContactType,     // float code
    };
    static constexpr int KindCount = static_cast<int>(Kind::ContactType) + 1;

    // The one set of values of the process.
    static SelectionValues &instance();

    // Every value starts empty and both flags false.
    SelectionValues();

    // True for the kinds whose code is text (supplier, article, account,
    // template, invoice series);
    // the others have a float code.
    static bool hasTextCode(Kind kind);
    // True for the kinds whose chosen value carries a name (the article's
    // is its description).
    static bool hasName(Kind kind);

    // Sets the selection flag; the opener calls it just before it creates
    // a list window in selection mode.
    void setSelectionFlag(bool on = true);
    bool selectionFlag() const;
    // Returns the selection flag and clears it: the new list window takes
    // it over, so it answers true only once per setSelectionFlag().
    bool takeSelectionFlag();

    void setCodeOrder(bool byCode);
    bool codeOrder() const;

    // Empties the value of a kind: code 0 (or empty text) and no name.
    void clear(Kind kind);
    // Empties every value; the flags are left alone.
    void clearAll();
    // Records the chosen record of a kind. The code is stored as a double
    // for the float kinds and as a string for the text kinds (converted
    // when given otherwise); the name is kept only for the kinds that
    // carry one, and is dropped for the others.
    void choose(Kind kind, const QVariant &code, const QString &name = QString());

    // The code as stored: a double for the float kinds, a QString for the
    // text kinds; 0 or an empty string when nothing was chosen.
    QVariant code(Kind kind) const;
    // The code of a float kind (0 for a text kind).
    double number(Kind kind) const;
    // The code of a text kind (empty for a float kind).
    QString text(Kind kind) const;
    // The chosen name or description; always empty for the kinds without
    // a name.
    QString name(Kind kind) const;
    // False while the code is 0 or empty text: nothing was chosen.
    bool isChosen(Kind kind) const;

private:
    struct Value
    {
        double number = 0;
        QString text;
        QString name;
    };

    static int index(Kind kind);

    bool m_selectionFlag = false;
    bool m_codeOrder = false;
    std::array<Value, KindCount> m_values;
};

} // namespace molvar

#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace molvar {

class ExpressionContext;

// The expressions of report items and group keys:
//   literals        12  12.5  'texto'  "texto"
//   fields          Nombre   fra.Importe   (names ignore case)
//   parameters      :fecha1
//   operators       + - * / and parentheses; "+" joins texts when either
//                   side is a text ("Clinica " + nombre), adds numbers
//                   otherwise (an empty value counts as 0)
//   functions       SUM(expr) and COUNT() over the rows of the current
//                   group (the whole data set in the summary and the data
//                   band's footer), PAGE(), PAGES(), DATE(), TIME(),
//                   FORMAT(expr, 'mask'), UPPER(expr), TRIM(expr)
// Compiled once, evaluated per row. PAGES() is the number of pages, known
// only after the layout: it evaluates to pageCountMarker(), which the
// layout replaces at the end.
class ReportExpression
{
public:
    struct Node;

    ReportExpression();
    ~ReportExpression();
    ReportExpression(ReportExpression &&) noexcept;
    ReportExpression &operator=(ReportExpression &&) noexcept;

    // Throws ReportError with the position of the fault.
    static ReportExpression compile(const QString &text);

    QVariant evaluate(ExpressionContext &context) const;
    bool isEmpty() const { return !m_root; }

    static QString pageCountMarker() { return QString(QChar(0xE000)); }

private:
    std::unique_ptr<Node> m_root;
};

} // namespace molvar

/*
 * Compiles the text of a report expression into a tree of Nodes with a recursive-descent Parser,
 * then evaluates that tree against an ExpressionContext. The parser reads a sum of terms, each
 * term a product of factors, each factor a primary, so * and / bind tighter than + and -, both
 * left-associative, and unary minus binds tightest. Function names and their argument counts are
 * checked while compiling; field and parameter names are only checked when the expression is
 * evaluated. Values travel as QVariant, and MaskFormatter turns them into numbers or display text.
 */
#include "reportexpression.h"

#include "expressioncontext.h"
#include "maskformatter.h"
#include "reporterror.h"

namespace molvar {

// Literal uses only value; Field and Parameter use name; Negate has one argument; Binary has op
// and two arguments; Call has the upper-cased name and its arguments. Parentheses produce no node
// of their own.
struct ReportExpression::Node
{
    enum class Type { Literal, Field, Parameter, Negate, Binary, Call };

    Type type = Type::Literal;
    QVariant value;
    QString name; // field, parameter or function (upper case)
    QChar op;
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = ReportExpression::Node;

// Keeps a reference to the text and a cursor into it. The text must outlive the Parser; compile
// uses it as a temporary within one statement.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_s(text)
    {
    }

    std::unique_ptr<Node> parse()
    {
        auto root = expression();
        skipBlanks();
        // Once the top expression is read, only blanks may remain: "1 2" fails, reporting the
        // leftover "2".
        if (m_i < m_s.size())
            fail(QStringLiteral("sobra «%1»").arg(m_s.mid(m_i)));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Expresión no válida «%1»: %2").arg(m_s, what));
    }

    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }

    // Skips blanks first, so any operator or parenthesis may be preceded by spaces; when the next
    // character is not c, the cursor stays past the blanks.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_i < m_s.size() && m_s.at(m_i) == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    std::unique_ptr<Node> binary(QChar op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto n = std::make_unique<Node>();
        n->type = Node::Type::Binary;
        n->op = op;
        n->args.push_back(std::move(left));
        n->args.push_back(std::move(right));
        return n;
    }

    // Each loop turn makes the tree built so far the left operand, so "10 - 2 - 3" becomes (10 -
    // 2) - 3, which is 5.
    std::unique_ptr<Node> expression()
    {
        auto left = term();
        for (;;) {
            if (take(QLatin1Char('+')))
                left = binary(QLatin1Char('+'), std::move(left), term());
            else if (take(QLatin1Char('-')))
                left = binary(QLatin1Char('-'), std::move(left), term());
            else
                return left;
        }
    }

    std::unique_ptr<Node> term()
    {
        auto left = factor();
        for (;;) {
            if (take(QLatin1Char('*')))
                left = binary(QLatin1Char('*'), std::move(left), factor());
            else if (take(QLatin1Char('/')))
                left = binary(QLatin1Char('/'), std::move(left), factor());
            else
                return left;
        }
    }

    // A minus here recurses into factor, so "--2" is a double negation and "-2 * 3" reads as (-2)
    // * 3.
    std::unique_ptr<Node> factor()
    {
        if (take(QLatin1Char('-'))) {
            auto n = std::make_unique<Node>();
            n->type = Node::Type::Negate;
            n->args.push_back(factor());
            return n;
        }
        return primary();
    }

    // Dots are part of a name, so "fra.Importe" is a single field name. It returns an empty string
    // when no such character is at the cursor.
    QString identifier()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size()
               && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == QLatin1Char('_') || m_s.at(m_i) == QLatin1Char('.')))
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    std::unique_ptr<Node> primary()
    {
        skipBlanks();
        if (m_i >= m_s.size())
            fail(QStringLiteral("falta un valor al final"));
        auto n = std::make_unique<Node>();
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            ++m_i;
            auto inner = expression();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("falta «)»"));
            return inner;
        }
        // Either quote character opens a text closed only by the same character; a doubled quote
        // inside gives one quote, so 'it''s' reads as it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size())
                    fail(QStringLiteral("falta la comilla que cierra un texto"));
                if (m_s.at(m_i) == c) {
                    if (m_i + 1 < m_s.size() && m_s.at(m_i + 1) == c) {
                        text += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s.at(m_i++);
            }
            n->value = text;
            return n;
        }
        if (c.isDigit()) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == QLatin1Char('.')))
                ++m_i;
            bool ok = false;
            n->value = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("número mal escrito"));
            return n;
        }
        if (c == QLatin1Char(':')) {
            ++m_i;
            n->type = Node::Type::Parameter;
            n->name = identifier();
            if (n->name.isEmpty())
                fail(QStringLiteral("falta el nombre del parámetro"));
            return n;
        }
        // A name followed by "(" is a function call, and the name is upper-cased so function names
        // ignore case. Without "(" the name is a field, kept as written.
        if (c.isLetter() || c == QLatin1Char('_')) {
            n->name = identifier();
            if (take(QLatin1Char('('))) {
                n->type = Node::Type::Call;
                n->name = n->name.toUpper();
                static const QStringList known = {QStringLiteral("SUM"),   QStringLiteral("COUNT"),
                                                  QStringLiteral("PAGE"),  QStringLiteral("PAGES"),
                                                  QStringLiteral("DATE"),  QStringLiteral("TIME"),
                                                  QStringLiteral("FORMAT"), QStringLiteral("UPPER"),
                                                  QStringLiteral("TRIM")};
                if (!known.contains(n->name))
                    fail(QStringLiteral("función desconocida %1").arg(n->name));
                // "F()" leaves the argument list empty; otherwise arguments are full expressions
                // separated by commas.
                if (!take(QLatin1Char(')'))) {
                    do {
                        n->args.push_back(expression());
                    } while (take(QLatin1Char(',')));
                    if (!take(QLatin1Char(')')))
                        fail(QStringLiteral("falta «)»"));
                }
                const qsizetype count = qsizetype(n->args.size());
                const bool one = n->name == QLatin1String("SUM") || n->name == QLatin1String("UPPER")
                    || n->name == QLatin1String("TRIM");
                // SUM, UPPER and TRIM take exactly one argument, FORMAT two, COUNT none or one,
                // and PAGE, PAGES, DATE and TIME none.
                const bool fits = one ? count == 1
                    : n->name == QLatin1String("FORMAT") ? count == 2
                    : n->name == QLatin1String("COUNT")  ? count <= 1
                                                         : count == 0;
                if (!fits)
                    fail(QStringLiteral("número de argumentos incorrecto para %1").arg(n->name));
                return n;
            }
            n->type = Node::Type::Field;
            return n;
        }
        fail(QStringLiteral("no se esperaba «%1»").arg(c));
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

// Dates and date-times count as text here, so "+" with one of them joins display strings instead
// of adding numbers.
bool isText(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QString || t == QMetaType::QDate || t == QMetaType::QDateTime;
}

QVariant eval(const Node &n, ExpressionContext &ctx)
{
    switch (n.type) {
    case Node::Type::Literal:
        return n.value;
    case Node::Type::Field: {
        bool found = false;
        QVariant v = ctx.field(n.name, &found);
        // An unknown field is reported only when a row is evaluated, not when the expression is
        // compiled.
        if (!found)
            throw ReportError(QStringLiteral("Campo desconocido en una expresión: %1").arg(n.name));
        return v;
    }
    case Node::Type::Parameter: {
        bool found = false;
        QVariant v = ctx.parameter(n.name, &found);
        if (!found)
            throw ReportError(QStringLiteral("Parámetro desconocido en una expresión: %1").arg(n.name));
        return v;
    }
    case Node::Type::Negate:
        return -MaskFormatter::asNumber(eval(*n.args[0], ctx));
    case Node::Type::Binary: {
        const QVariant l = eval(*n.args[0], ctx);
        const QVariant r = eval(*n.args[1], ctx);
        // When either side is text, "+" joins the display forms of both sides, so 'Nº ' + 5 gives
        // a text. Every other operator, and "+" between non-texts, converts both sides with
        // asNumber.
        if (n.op == QLatin1Char('+') && (isText(l) || isText(r)))
            return QString(MaskFormatter::display(l) + MaskFormatter::display(r));
        const double a = MaskFormatter::asNumber(l);
        const double b = MaskFormatter::asNumber(r);
        switch (n.op.unicode()) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        // Division by zero gives a null value, not infinity.
        default: return b == 0.0 ? QVariant() : QVariant(a / b);
        }
    }
    case Node::Type::Call:
        break;
    }
    const QString &f = n.name;
    // COUNT() without an argument counts the rows of the aggregate range: first 3 and last 7 give
    // 5. A range whose last row comes before its first gives 0.
    if (f == QLatin1String("SUM") || f == QLatin1String("COUNT")) {
        const auto [first, last] = ctx.aggregateRange();
        if (f == QLatin1String("COUNT") && n.args.empty())
            return double(std::max<qsizetype>(0, last - first + 1));
        // For SUM and COUNT(expr), each row of the range is made current and the argument is
        // evaluated there; null results are skipped, so COUNT(expr) counts the non-null values.
        // The row current before the call is set back afterwards.
        const qsizetype saved = ctx.currentRow();
        // The sum builds up in long double and is returned as double.
        long double sum = 0;
        qsizetype count = 0;
        for (qsizetype row = first; row <= last; ++row) {
            ctx.setCurrentRow(row);
            const QVariant v = eval(*n.args[0], ctx);
            if (v.isNull())
                continue;
            ++count;
            sum += MaskFormatter::asNumber(v);
        }
        ctx.setCurrentRow(saved);
        return f == QLatin1String("SUM") ? double(sum) : double(count);
    }
    if (f == QLatin1String("PAGE"))
        return ctx.pageNumber();
    // A marker text, not a number; the page count replaces it once the layout is finished.
    if (f == QLatin1String("PAGES"))
        return ReportExpression::pageCountMarker();
    if (f == QLatin1String("DATE"))
        return ctx.now().date();
    if (f == QLatin1String("TIME"))
        return ctx.now().time();
    if (f == QLatin1String("FORMAT"))
        return MaskFormatter::format(eval(*n.args[0], ctx), MaskFormatter::display(eval(*n.args[1], ctx)));
    if (f == QLatin1String("UPPER"))
        return MaskFormatter::display(eval(*n.args[0], ctx)).toUpper();
    // Only TRIM reaches this point: the name and argument checks in the parser leave no other
    // function.
    return MaskFormatter::display(eval(*n.args[0], ctx)).trimmed();
}

} // namespace

ReportExpression::ReportExpression() = default;
ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression &&) noexcept = default;
ReportExpression &ReportExpression::operator=(ReportExpression &&) noexcept = default;

// Empty or blank text gives an expression with no root; isEmpty() is true and evaluate returns a
// null value without parsing anything.
ReportExpression ReportExpression::compile(const QString &text)
{
    ReportExpression e;
    if (!text.trimmed().isEmpty())
        e.m_root = Parser(text).parse();
    return e;
}

QVariant ReportExpression::evaluate(ExpressionContext &context) const
{
    return m_root ? eval(*m_root, context) : QVariant();
}

} // namespace molvar

/*
 * Checks that user-typed SQL is one statement opening with SELECT, WITH or VALUES, runs it through
 * the ReadOnlySession it owns, and streams the result as tab-separated text. singleStatement uses
 * a Scanner that walks the text token by token, so a ';' inside a quoted text, a quoted name, a
 * comment or a dollar-quoted string does not end the statement. run writes a header of escaped
 * column names, then appends escaped rows to a text buffer. It hands that buffer to writeOut
 * whenever the buffer grows past kFlushBytes, and once more at the end.
 */
#include "readonlyquery.h"

#include "database.h"
#include "databaseerror.h"
#include "valuetext.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace molvar {

namespace {

// This is compared with QString::size(), so it counts UTF-16 units, not bytes; the UTF-8 that gets
// written can be larger.
constexpr qsizetype kFlushBytes = 64 * 1024;

[[noreturn]] void refuse(const QString &why)
{
    throw DatabaseError(OtherError, why);
}

// Letters, digits, '_' and '$' count as part of a name. With this check, the E in abcE'x' does not
// open an escape string, and the '$' in a$b does not open a dollar quote.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Walks SQL text the way the engine splits it into tokens, as far as
// telling statements apart needs: quoted texts and identifiers, comments
// and, on PostgreSQL, escape strings and dollar-quoted strings, whose
// semicolons do not end a statement.
class Scanner
{
public:
    // The Scanner keeps a reference to sql, not a copy, so the string must outlive it; in
    // singleStatement both are locals of the same call.
    Scanner(const QString &sql, Engine engine)
        : m_s(sql)
        , m_engine(engine)
    {
    }

    bool atEnd() const { return m_i >= m_s.size(); }
    qsizetype pos() const { return m_i; }
    QChar current() const { return m_s.at(m_i); }

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            if (current().isSpace())
                ++m_i;
            else if (startsWith(QLatin1String("--")))
                skipLineComment();
            else if (startsWith(QLatin1String("/*")))
                skipBlockComment();
            else
                return;
        }
    }

    // Reads letters and '_' only. For "SELECT1" it returns "SELECT", and for "(SELECT" it returns
    // an empty word, which singleStatement refuses.
    QString word()
    {
        const qsizetype start = m_i;
        while (!atEnd() && (current().isLetter() || current() == QLatin1Char('_')))
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    // Skips one token, or one character of anything else.
    void skipToken()
    {
        const QChar c = current();
        if (c == QLatin1Char('\'')) {
            // On PostgreSQL, a quote right after an E or e that does not end a longer name opens
            // an escape string. Inside it a backslash hides the next character, so in E'a\'b' the
            // middle quote does not close the text.
            const bool escapes = m_engine == Engine::Postgresql && m_i > 0
                && (m_s.at(m_i - 1) == QLatin1Char('E') || m_s.at(m_i - 1) == QLatin1Char('e'))
                && (m_i < 2 || !isWordChar(m_s.at(m_i - 2)));
            skipQuoted(QLatin1Char('\''), escapes, QStringLiteral("falta la comilla que cierra un texto"));
        } else if (c == QLatin1Char('"')) {
            skipQuoted(QLatin1Char('"'), false, QStringLiteral("faltan las comillas que cierran un nombre"));
        } else if (c == QLatin1Char('`') && m_engine == Engine::Sqlite) {
            skipQuoted(QLatin1Char('`'), false, QStringLiteral("falta el acento que cierra un nombre"));
        } else if (c == QLatin1Char('[') && m_engine == Engine::Sqlite) {
            // SQLite's bracket quoting has no escape, so the first ']' after the '[' closes the
            // name.
            const qsizetype end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
            if (end < 0)
                refuse(QStringLiteral("Consulta incompleta: falta el corchete que cierra un nombre"));
            m_i = end + 1;
        } else if (startsWith(QLatin1String("--"))) {
            skipLineComment();
        } else if (startsWith(QLatin1String("/*"))) {
            skipBlockComment();
        } else if (c == QLatin1Char('$') && m_engine == Engine::Postgresql && !skipDollarQuoted()) {
            ++m_i;
        } else {
            ++m_i;
        }
    }

private:
    bool startsWith(QLatin1String text) const { return QStringView(m_s).mid(m_i).startsWith(text); }

    void skipLineComment()
    {
        const qsizetype end = m_s.indexOf(QLatin1Char('\n'), m_i);
        m_i = end < 0 ? m_s.size() : end + 1;
    }

    // PostgreSQL nests block comments; SQLite ends one at the first "*/".
    void skipBlockComment()
    {
        int depth = 0;
        while (!atEnd()) {
            if (startsWith(QLatin1String("/*")) && (depth == 0 || m_engine == Engine::Postgresql)) {
                ++depth;
                m_i += 2;
            } else if (startsWith(QLatin1String("*/"))) {
                m_i += 2;
                if (--depth == 0)
                    return;
            } else {
                ++m_i;
            }
        }
        refuse(QStringLiteral("Consulta incompleta: falta el cierre de un comentario"));
    }

    void skipQuoted(QChar quote, bool backslashEscapes, const QString &unterminated)
    {
        ++m_i;
        while (!atEnd()) {
            const QChar c = current();
            if (backslashEscapes && c == QLatin1Char('\\')) {
                m_i += 2;
            } else if (c == quote) {
                ++m_i;
                // Only a quote that is not followed by another quote closes the text. For 'it''s'
                // the scan stops just past the last quote, 7 characters on.
                if (atEnd() || current() != quote)
                    return;
                ++m_i; // a doubled quote stands for itself
            } else {
                ++m_i;
            }
        }
        refuse(QStringLiteral("Consulta incompleta: ") + unterminated);
    }

    // $$...$$ or $tag$...$tag$; a '$' that does not open one (a parameter
    // such as $1, or part of a name) is not skipped.
    bool skipDollarQuoted()
    {
        if (m_i > 0 && isWordChar(m_s.at(m_i - 1)))
            return false;
        // \G anchors the match at m_i. "$$" and "$body$" match, but "$1" does not, because a tag
        // cannot start with a digit.
        static const QRegularExpression tagRe(QStringLiteral("\\G\\$([A-Za-z_][A-Za-z0-9_]*)?\\$"));
        const QRegularExpressionMatch m = tagRe.match(m_s, m_i);
        if (!m.hasMatch())
            return false;
        const QString tag = m.captured(0);
        // The closing delimiter must be the same whole tag, so a plain $$ inside a $body$ string
        // does not end it.
        const qsizetype end = m_s.indexOf(tag, m_i + tag.size());
        if (end < 0)
            refuse(QStringLiteral("Consulta incompleta: falta el cierre de un texto %1").arg(tag));
        m_i = end + tag.size();
        return true;
    }

    const QString &m_s;
    Engine m_engine;
    qsizetype m_i = 0;
};

// On success the buffer is cleared. A short write throws with the device's error string and leaves
// text untouched.
void writeOut(QIODevice &out, QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
        throw DatabaseError(OtherError, QStringLiteral("No se puede escribir el resultado: %1").arg(out.errorString()));
    text.clear();
}

} // namespace

ReadOnlyQuery::ReadOnlyQuery(const Database &db, const ReadOnlySession::Limits &limits)
    : ReadOnlyQuery(db.config(), db.kind(), db.location(), limits)
{
}

ReadOnlyQuery::ReadOnlyQuery(const EngineConfig &config, DatabaseKind kind, const QString &location,
                             const ReadOnlySession::Limits &limits)
    : m_session(std::make_unique<ReadOnlySession>(config, kind, location, limits))
{
}

ReadOnlyQuery::~ReadOnlyQuery() = default;

QString ReadOnlyQuery::singleStatement(const QString &sql, Engine engine)
{
    Scanner scan(sql, engine);
    scan.skipBlanksAndComments();
    if (scan.atEnd())
        refuse(QStringLiteral("La consulta está vacía"));
    const qsizetype start = scan.pos();
    const QString keyword = scan.word().toUpper();
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH") && keyword != QLatin1String("VALUES"))
        refuse(QStringLiteral("Sólo se admiten consultas de lectura: la consulta debe empezar por SELECT, WITH o VALUES"));
    // Tokens are skipped until a ';' that is outside any quote or comment. Only blanks and
    // comments may follow it. For "SELECT 1; -- done" the result is "SELECT 1"; "SELECT 1; SELECT
    // 2" throws.
    while (!scan.atEnd()) {
        if (scan.current() != QLatin1Char(';')) {
            scan.skipToken();
            continue;
        }
        const qsizetype end = scan.pos();
        scan.skipToken();
        scan.skipBlanksAndComments();
        if (!scan.atEnd())
            refuse(QStringLiteral("Sólo se admite una sentencia: hay texto después del «;»"));
        return sql.mid(start, end - start).trimmed();
    }
    return sql.mid(start).trimmed();
}

// Works one character at a time, so a backslash already in the value is doubled before any other
// escape is added. A backslash followed by n becomes two backslashes and an n, while a real line
// feed becomes one backslash and an n.
QString ReadOnlyQuery::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

qint64 ReadOnlyQuery::run(const QString &sql, QIODevice &out)
{
    const QString statement = singleStatement(sql, m_session->engine());
    QSqlQuery query = m_session->run(statement);

    QString text;
    // The header is built whether or not rows follow, so an empty result is still one line of
    // column names.
    const QSqlRecord columns = query.record();
    for (int i = 0; i < columns.count(); ++i) {
        if (i > 0)
            text += QLatin1Char('\t');
        text += escape(columns.fieldName(i));
    }
    text += QLatin1Char('\n');

    qint64 rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns.count(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += escape(ValueText::formatVariant(query.value(i)));
        }
        text += QLatin1Char('\n');
        ++rows;
        // Rows flushed here stay written even if a later row, or checkFinished, throws.
        if (text.size() >= kFlushBytes)
            writeOut(out, text);
    }
    // A row the engine fails to produce (a limit reached on the way) ends
    // the loop like the last one.
    m_session->checkFinished(query);
    // The last part of the buffer is written only after checkFinished returns.
    writeOut(out, text);
    return rows;
}

} // namespace molvar

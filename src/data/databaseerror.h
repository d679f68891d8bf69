#pragma once

#include <QString>

#include <stdexcept>

namespace molvar {

// Engine codes the windows and hooks react to by number.
enum EngineCode : int {
    OtherError = 0,
    KeyViolation = 9729,  // a second record with the same key
    EmptyKey = 9732,      // a record posted with a field of its key empty
    RecordLocked = 10241, // the record is being edited by another session
    // Codes of this system's own, for what the engine reports in its own words.
    DatabaseBusy = 1,     // another workstation holds the write lock for too long
    ConnectionLost = 2,   // the server ended the connection
    CompanyInUse = 3      // another session has the company open
};

// A database failure as the caller sees it: an engine code and the text to
// show. A hook may replace the text (see DataErrorHooks).
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int code, const QString &message, const QString &detail = QString());

    // A message of the system's own (a data-error reaction) rather than the
    // engine's text, with the caption of the box that shows it ("Aviso" for
    // a stop dialog, "Error" for an error box).
    static DatabaseError reaction(int code, const QString &caption, const QString &message);

    int code() const { return m_code; }
    const QString &caption() const { return m_caption; }
    const QString &message() const { return m_message; }
    // Driver text kept for logs and diagnostics; never shown instead of message().
    const QString &detail() const { return m_detail; }
    // The field the error is about, as the table spells it; empty when the
    // error is not about one field. Editors put the focus on its control.
    const QString &field() const { return m_field; }
    DatabaseError &setField(const QString &field)
    {
        m_field = field;
        return *this;
    }

private:
    int m_code;
    QString m_caption;
    QString m_message;
    QString m_detail;
    QString m_field;
};

// The operation stops silently: the hook has told the user already, or the
// user chose not to go on. Callers catch it and do nothing more.
class AbortError : public std::exception
{
public:
    const char *what() const noexcept override { return "abort"; }
};

} // namespace molvar

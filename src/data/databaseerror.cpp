/*
 * Builds the exception values of the data layer: engine failures with their driver detail, and
 * reactions carrying the caption of their box.
 */
#include "databaseerror.h"

namespace molvar {

DatabaseError::DatabaseError(int code, const QString &message, const QString &detail)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
    , m_detail(detail)
{
}

DatabaseError DatabaseError::reaction(int code, const QString &caption, const QString &message)
{
    DatabaseError e(code, message);
    e.m_caption = caption;
    return e;
}

} // namespace molvar

#pragma once

#include "messagerecipient.h"

#include <QList>

namespace molvar {

class Database;

// The recipients of a mailing as the patients' list left them in the work
// table tmpenvio: every row, in the order they were added.
class MessageRecipients
{
public:
    static QList<MessageRecipient> read(Database &work);
};

} // namespace molvar

#pragma once

#include <QString>

namespace molvar {

// The sender address last used in the e-mail window, kept per user in
// molvar.ini, section [Email], key De: proposed the next time in place of
// the company's address.
class LastSender
{
public:
    explicit LastSender(QString iniFile);

    // Empty when none was kept.
    QString read() const;
    // Returns false when the file could not be written.
    bool write(const QString &address) const;

private:
    QString m_iniFile;
};

} // namespace molvar

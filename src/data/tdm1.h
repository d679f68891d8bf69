#pragma once

#include "datamodule.h"

namespace molvar {

// The data module of the current company: there is never more than one;
// a change of company destroys it and creates a new one.
class Tdm1 : public DataModule
{
public:
    explicit Tdm1(std::unique_ptr<Database> db, const QString &companyCode);
    const QString &companyCode() const { return m_code; }

private:
    QString m_code;
};

} // namespace molvar

#pragma once

#include "datamodule.h"

namespace molvar {

// The data module of the global tables (companies, provinces, towns, the
// reports tree): it lives for the whole run.
class Tdm2 : public DataModule
{
public:
    explicit Tdm2(std::unique_ptr<Database> db);
};

} // namespace molvar

#pragma once

namespace molvar {

// libcurl's process-wide set-up, done once before the first transfer and
// never undone (other threads may still use it at exit).
class CurlGlobal
{
public:
    static void ensure();
};

} // namespace molvar

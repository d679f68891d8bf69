/*
 * Runs libcurl's global set-up once, even when several threads call it together.
 */
#include "curlglobal.h"

#include <curl/curl.h>

#include <mutex>

namespace molvar {

void CurlGlobal::ensure()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace molvar

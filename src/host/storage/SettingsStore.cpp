#include "host/storage/SettingsStore.h"

namespace host {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool IsServerLocation(const std::string& location)
{
    return StartsWith(location, "postgresql://") || StartsWith(location, "postgres://");
}

std::string RedactLocation(const std::string& location)
{
    if (!IsServerLocation(location)) return location;
    std::string shown = location;
    // postgresql://user:password@host/... : the password of the authority
    const std::size_t authority = shown.find("://") + 3;
    const std::size_t authorityEnd = std::min(shown.find_first_of("/?", authority), shown.size());
    const std::size_t at = shown.rfind('@', authorityEnd - 1);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = shown.find(':', authority);
        if (colon != std::string::npos && colon < at) shown.replace(colon + 1, at - colon - 1, "***");
    }
    // ...?password=...&... : a password among the parameters
    const std::size_t query = shown.find('?');
    if (query == std::string::npos) return shown;
    for (std::size_t start = query + 1; start < shown.size();) {
        std::size_t end = shown.find('&', start);
        if (end == std::string::npos) end = shown.size();
        if (shown.compare(start, 9, "password=") == 0 && end > start + 9) {
            shown.replace(start + 9, end - start - 9, "***");
            end = start + 12;
        }
        start = end + 1;
    }
    return shown;
}

ZRSTD::CAutoPtr<SettingsStore> SettingsStore::Open(const std::string& location, const Options& options)
{
    return IsServerLocation(location) ? OpenPostgresSettingsStore(location, options)
                                      : OpenSqliteSettingsStore(location, options);
}

}  // namespace host

// The database engine looks for the ICU library by trying some five hundred version names, newest
// scheme last, before it reaches the one installed; every name that is not there costs the
// dynamic loader a mapping of its cache, a millisecond each on some machines, half a second of
// every start in all. The program itself links ICU, so the version installed is the one already
// loaded: a load of any other ICU version name is answered "not found" at once, and every other
// load goes to the system's loader unchanged.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

namespace {

using DlOpen = void* (*)(const char*, int);

DlOpen systemDlOpen()
{
    static const DlOpen next = reinterpret_cast<DlOpen>(dlsym(RTLD_NEXT, "dlopen"));
    return next;
}

constexpr const char* kUc = "libicuuc.so.";
constexpr const char* kI18n = "libicui18n.so.";

// The version suffix of the ICU common library loaded in the process ("72"); empty when none is.
std::string loadedIcuVersion()
{
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            const char* base = slash ? slash + 1 : info->dlpi_name;
            if (base && std::strncmp(base, kUc, std::strlen(kUc)) == 0) {
                *static_cast<std::string*>(out) = base + std::strlen(kUc);
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

// The version part of an ICU library name asked for by its bare name; nullptr for other names.
const char* icuVersionAsked(const char* name)
{
    if (!name || std::strchr(name, '/'))
        return nullptr;
    for (const char* prefix : {kUc, kI18n})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return name + std::strlen(prefix);
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* name, int mode)
{
    const DlOpen next = systemDlOpen();
    if (const char* asked = icuVersionAsked(name)) {
        static const std::string loaded = loadedIcuVersion();
        if (!loaded.empty() && loaded != asked)
            // A path is not searched: the loader fails at once and sets its error text.
            return next((std::string("/nonexistent/") + name).c_str(), mode);
    }
    return next(name, mode);
}

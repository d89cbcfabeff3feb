#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The ICU common library the program links, as the loader named it ("libicuuc.so.72").
std::string loadedIcuName()
{
    std::string name;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            if (slash && std::strncmp(slash + 1, "libicuuc.so.", 12) == 0) {
                *static_cast<std::string*>(out) = slash + 1;
                return 1;
            }
            return 0;
        },
        &name);
    return name;
}

}  // namespace

TEST(IcuLoad, OtherIcuVersionsAreNotFoundAndEveryOtherLoadGoesThrough)
{
    // The libraries' loads reach the program's own entry, not the system's directly.
    Dl_info where{};
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "dlopen"), &where), 0);
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_STREQ(where.dli_fname, self);

    const std::string loaded = loadedIcuName();
    ASSERT_FALSE(loaded.empty()) << "the program links ICU";
    // What the database engine asks for before it reaches the installed version.
    for (const char* other : {"libicuuc.so.5_2", "libicuuc.so.419", "libicui18n.so.4", "libicuuc.so.7_9"}) {
        dlerror();
        EXPECT_EQ(dlopen(other, RTLD_LAZY), nullptr) << other;
        const char* why = dlerror();
        ASSERT_NE(why, nullptr) << other;  // the engine reads the loader's error text
        EXPECT_NE(std::strstr(why, other), nullptr) << why;
    }
    const std::string version = loaded.substr(std::strlen("libicuuc.so."));
    for (const std::string& same : {loaded, "libicui18n.so." + version}) {
        void* h = dlopen(same.c_str(), RTLD_LAZY);
        EXPECT_NE(h, nullptr) << same << ": " << dlerror();
        if (h)
            dlclose(h);
    }
    void* z = dlopen("libz.so.1", RTLD_LAZY);
    EXPECT_NE(z, nullptr) << dlerror();
    if (z)
        dlclose(z);
}

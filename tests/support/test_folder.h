#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace orvisto_test {

// A new folder of the test's own in the temporary folder, named `prefix`.<random>.
inline std::string new_test_folder(const std::string& prefix)
{
    // Taken once: on Windows the lock folder of each test is the temporary folder.
    static const auto temporary = std::filesystem::temp_directory_path();
    std::random_device random;
    for (;;) {
        const auto candidate = temporary / (prefix + "." + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            return candidate.string();
    }
}

// Where the platform's controller lock files go, so that each test's locks are its own.
inline void hold_locks_in(const std::string& folder)
{
#ifdef _WIN32
    _putenv_s("TMP", folder.c_str());
#else
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
#endif
}

}  // namespace orvisto_test

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tinplate::test
{

/** Points HOME at a fresh temporary folder for the whole test run, so no test ever reads or writes
    the real user's preset file (JUCE resolves the user application-data folder from HOME). */
class IsolatedHome
{
public:
    IsolatedHome()
    {
        char pattern[] = "/tmp/tinplate-test-home-XXXXXX";
        if (const char* created = ::mkdtemp (pattern))
        {
            folder = created;
            ::setenv ("HOME", created, 1);
        }
    }

    ~IsolatedHome()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

private:
    std::string folder;
};

} // namespace tinplate::test

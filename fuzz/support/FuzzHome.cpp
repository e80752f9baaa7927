/*
 * Creates the process's temporary home and registers its removal at normal exit.
 */
#include "support/FuzzHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/TemporaryHome.h"

namespace fuzzsupport
{
namespace
{

std::filesystem::path home;

void removeHome()
{
    // With an error_code a failed removal does not throw, which would terminate the process inside
    // an exit handler.
    std::error_code error;
    std::filesystem::remove_all(home, error);
}

} // namespace

void useTemporaryHome()
{
    home = testsupport::makeTemporaryHome();
    std::atexit(removeHome);
}

} // namespace fuzzsupport

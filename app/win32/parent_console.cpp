#include "app/win32/parent_console.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace velmora::orvisto {
namespace {

// A stream that the parent gave a file, a pipe or its console; a windowed program started
// from a prompt without redirection has none.
bool Given(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole()
{
    const bool out = Given(STD_OUTPUT_HANDLE);
    const bool err = Given(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out && std::freopen("CONOUT$", "w", stdout))
        std::cout.clear();
    if (!err && std::freopen("CONOUT$", "w", stderr))
        std::cerr.clear();
}

}  // namespace velmora::orvisto

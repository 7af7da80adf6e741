#include "app/win32/parent_console.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace velmora::orvisto {

void UseParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (std::freopen("CONOUT$", "w", stdout))
        std::cout.clear();
    if (std::freopen("CONOUT$", "w", stderr))
        std::cerr.clear();
}

}  // namespace velmora::orvisto

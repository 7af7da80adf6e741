// Starts a program as a command prompt starts a windowed one whose output it redirects:
// this parent has a console, the program gets none, and its standard streams are the ones
// this parent was given (a file or a pipe).
//   console_parent <program.exe> [arguments...]   exits with the program's status
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // A console of its own, which wine does not give a program started from a shell; it
    // becomes the standard streams of this process, not of the program.
    FreeConsole();
    if (!AllocConsole())
        return 3;
    std::wstring line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                        nullptr, &start, &started))
        return 4;
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return static_cast<int>(status);
}

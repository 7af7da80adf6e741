// Starts a program as a command prompt starts a windowed one whose output it redirects:
// this parent has a console, the program gets none, and its standard streams are the ones
// this parent was given (a file or a pipe). With --console-to, the program is given no
// standard error, and what the console shows once it ends is written to FILE (UTF-8, one
// line per row, trailing blanks dropped).
//   console_parent [--console-to FILE] <program.exe> [arguments...]
//   exits with the program's status
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

bool SaveConsole(const wchar_t* path)
{
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &screen))
        return false;
    std::string text;
    std::vector<wchar_t> row(static_cast<std::size_t>(screen.dwSize.X));
    for (SHORT y = 0; y <= screen.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()),
                                    COORD{0, y}, &read);
        std::wstring line(row.data(), read);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += Utf8(line) + "\n";
    }
    CloseHandle(console);
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int first = 1;
    const wchar_t* consoleTo = nullptr;
    if (argc > 2 && std::wstring(argv[1]) == L"--console-to") {
        consoleTo = argv[2];
        first = 3;
    }
    if (argc <= first)
        return 2;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = consoleTo ? nullptr : GetStdHandle(STD_ERROR_HANDLE);
    // A console of its own, which wine does not give a program started from a shell; it
    // becomes the standard streams of this process, not of the program.
    FreeConsole();
    if (!AllocConsole())
        return 3;
    std::wstring line;
    for (int i = first; i < argc; ++i)
        line += (i > first ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                        nullptr, &start, &started))
        return 4;
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    if (consoleTo && !SaveConsole(consoleTo))
        return 5;
    return static_cast<int>(status);
}

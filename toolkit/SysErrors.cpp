#include "SysErrors.h"

DWORD FormatSystemMessage(DWORD code, char **text) {
    // Inserts are left as they stand: there are no arguments to put into them.
    constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    *text = nullptr;
    const DWORD n = FormatMessageA(kFlags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                   reinterpret_cast<char *>(text), 0, nullptr);
    if (n != 0)
        return n;
    // A Windows without English texts has the user's language (LANG_NEUTRAL: the user's default).
    return FormatMessageA(kFlags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                          reinterpret_cast<char *>(text), 0, nullptr);
}

String SysErrorMessage(DWORD code) {
    char *text = nullptr;
    const DWORD n = FormatSystemMessage(code, &text);
    String message = n && text ? String(text, n) : String();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "Error " + std::to_string(code) : message;
}

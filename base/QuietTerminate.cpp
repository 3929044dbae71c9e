// Linked into each program: an exception that nothing catches ends the program at once. The C++
// library's own handler would describe the exception on the standard error stream, which a windowed
// program does not have, and it carries the library's whole name demangler into the program.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
} // namespace __gnu_cxx

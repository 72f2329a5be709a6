// Compiled into every test program that links the UI test support. fontconfig leaks a little of
// its own configuration while it parses it (once per process, nothing the game can free); the
// leak checker is told to look past it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

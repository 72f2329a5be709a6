// Compiled into every test program. fontconfig leaks a little of its own configuration while it
// parses it (once per process, nothing the game can free); the leak checker looks past it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

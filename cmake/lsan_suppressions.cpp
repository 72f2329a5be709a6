// Built into every test program, and into the game in sanitizer builds. fontconfig leaks a little
// of its own configuration while it parses it (once per process, nothing the game can free); the
// leak checker looks past it, and nothing else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

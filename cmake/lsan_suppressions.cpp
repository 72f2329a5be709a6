// Built into every test program, and into the game in sanitizer builds. Two libraries keep memory
// of their own that nothing of ours can free, and the leak checker looks past them, nothing else:
// fontconfig leaks a little of its configuration while it parses it (once per process), and Mesa's
// software GL driver loses a block inside itself while drawing the demo lane (the driver stays
// loaded under the sanitizer, so its frames are named; see gl::keepDriverLoaded).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:swrast_dri.so\n";
}

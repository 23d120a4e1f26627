// The sanitizer build's word on the chart libraries' memory, in the program itself: the leak check
// reads it at start, before the chart module is opened, so it cannot live in the module.
#ifdef TERVANOK_LEAK_CHECKED
// In the sanitizer build: fontconfig's caches under pango, and libltdl's under PLplot's drivers,
// are lost to the leak check once PLplot unloads its cairo driver at the end of a chart. They
// are the libraries' own, kept for the life of the process; what our code leaks is still found.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\nleak:libltdl.so\nleak:libcairo.so\nleak:libpango\n";
}
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
#endif

// Linked into every program of a sanitized build. Fontconfig and Graphviz's
// text-size plug-in keep caches for the life of the process and free them
// never; the leak check would report them after every map drawn. Only
// those libraries' own allocations are passed over: a leak of vakedit's
// still fails the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libgvc.so\n"
         "leak:libgvplugin_pango.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n";
}

// Defaults of the sanitizer runtime for our programs in the sanitizer build.
//
// The toolkit, SDL and the OpenGL driver keep allocations for the life of the
// process on purpose (type registries, driver state, font caches); they are
// not ours to free, so their leaks are suppressed by library. A leak whose
// stack passes only through our code and libc is still reported.

extern "C" {

const char* __lsan_default_suppressions() {
    return "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libgdk_pixbuf\n"
           "leak:libpango\n"
           "leak:libcairo\n"
           "leak:libfontconfig.so\n"
           "leak:libatk\n"
           "leak:libatspi\n"
           "leak:libgio-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libSDL2\n"
           "leak:libX11.so\n"
           "leak:libXext.so\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:libglapi\n"
           "leak:libdrm\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}

// The list of suppressions used is not printed at exit: programs whose
// standard error is checked byte for byte would fail on it. A leak that is
// not suppressed is still reported.
const char* __lsan_default_options() { return "print_suppressions=0"; }

// Every report ends the process with a stack trace, so that a test fails.
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// The runtime's tracking of dynamic thread-local storage misreads a block of a
// library loaded and unloaded at run time (the OpenGL driver, the audio
// library) and crashes its own leak check at exit ("Tracer caught signal 11"),
// depending only on how the program's memory happens to be laid out. Those
// blocks are the libraries' own; the leak check still scans every thread's
// stack, registers and static TLS.
const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

}

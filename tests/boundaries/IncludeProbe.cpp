// Compiled with one library's include directories and the header named by
// ZUVORI_PROBE_HEADER: a header the library may see compiles, any other stops the
// compiler here.
#include ZUVORI_PROBE_HEADER

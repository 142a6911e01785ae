/* The one piece of musl's internal features.h these files need: helpers stay inside the
 * program, only the public functions (sinf, atan2f, ...) are visible to shared libraries. */
#ifndef BUSRIDE_MUSL_COMPAT_H
#define BUSRIDE_MUSL_COMPAT_H
#define hidden __attribute__((__visibility__("hidden")))
#endif

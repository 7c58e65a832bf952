/* Window modules that are not this program's own, in C as any module may
 * be written against the interface: one of another interface version, one
 * whose entry point refuses to start, one that needs a symbol of a library
 * of its own, and one whose reason fills the buffer without its NUL
 * (FAKE_MODULE names which). */
#include <stdio.h>
#include <string.h>

#include "platform/window/window_module.h"

#if FAKE_MODULE == 1
/* A table of the next version: only its first member is read. */
static const knifeedge_window_interface next_version = {.version = KNIFEEDGE_WINDOW_INTERFACE_VERSION + 1u};

const knifeedge_window_interface* knifeedge_window_module(char* error, size_t error_size) {
    (void)error;
    (void)error_size;
    return &next_version;
}
#elif FAKE_MODULE == 2
const knifeedge_window_interface* knifeedge_window_module(char* error, size_t error_size) {
    snprintf(error, error_size, "the fake module refuses to start");
    return NULL;
}
#elif FAKE_MODULE == 3
/* From libknifeedge-fake-dependency.so. */
const char* knifeedge_fake_dependency_reason(void);

const knifeedge_window_interface* knifeedge_window_module(char* error, size_t error_size) {
    snprintf(error, error_size, "%s", knifeedge_fake_dependency_reason());
    return NULL;
}
#elif FAKE_MODULE == 4
/* A reason that fills the whole buffer and leaves out its NUL. */
const knifeedge_window_interface* knifeedge_window_module(char* error, size_t error_size) {
    memset(error, 'x', error_size);
    return NULL;
}
#endif

# What the WebAssembly toolchain (emscripten 3.1) lacks of C++20, supplied
# to every library of the web build.
add_compile_options(-include ${CMAKE_CURRENT_LIST_DIR}/web_compat.h)

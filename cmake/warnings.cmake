# Warnings as errors for all of our own code.
set(CX_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> -Wcast-align -Wformat=2
    -Wimplicit-fallthrough -Wduplicated-cond -Wnull-dereference -Werror)

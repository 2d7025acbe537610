// core/guarded.h — the boundary of a routine that must never throw: any exception (out of
// memory) ends in the routine's failure result.
#pragma once

template <class T, class Fn>
T Guarded(T failure, Fn&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

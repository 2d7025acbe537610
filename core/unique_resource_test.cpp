/*
 * Verifies that the move-only owner closes its handle exactly once through moves, resets, releases
 * and out-parameter writes, counting closes with a stub traits type.
 */
#include "core/unique_resource.h"

#include <type_traits>

#include <doctest/doctest.h>

namespace {
int gClosed = 0;
struct CountingTraits {
    using Handle = int;
    static int Invalid() noexcept { return -1; }
    static void Close(int) noexcept { ++gClosed; }
};
using Counted = UniqueResource<CountingTraits>;
}  // namespace

static_assert(!std::is_copy_constructible_v<Counted>);
static_assert(!std::is_copy_assignable_v<Counted>);
static_assert(std::is_nothrow_move_constructible_v<Counted>);

TEST_CASE("a handle closes exactly once across moves") {
    gClosed = 0;
    {
        Counted a(7);
        Counted b(std::move(a));
        CHECK_FALSE(a);
        CHECK(b.Get() == 7);
        Counted c;
        c = std::move(b);
        CHECK_FALSE(b);
        c = std::move(c);  // self-move keeps the handle
        CHECK(c.Get() == 7);
        CHECK(gClosed == 0);
    }
    CHECK(gClosed == 1);
}

TEST_CASE("Reset, Release and Put") {
    gClosed = 0;
    Counted a(1);
    a.Reset(2);
    CHECK(gClosed == 1);
    // Release hands the handle back without closing it, and Put on the now empty owner closes
    // nothing, so only the final Reset raises the count to 2.
    int raw = a.Release();
    CHECK(raw == 2);
    CHECK_FALSE(a);
    *a.Put() = 3;
    CHECK(a.Get() == 3);
    a.Reset();
    CHECK(gClosed == 2);
}

#pragma once

#include <cstdlib>
#include <new>
#include <utility>

// Hands out memory that is already zero and leaves value-initialised elements as they are: a
// large buffer made whole at start-up then costs nothing until its pages are written, where a
// plain vector would write every byte of it first.
template <class T> struct ZeroedAllocator {
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U> ZeroedAllocator(const ZeroedAllocator<U> &) {}

    T *allocate(std::size_t n)
    {
        void *p = std::calloc(n, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t) { std::free(p); }

    // Value-initialising a trivial element writes the zero that calloc already left there.
    template <class U> void construct(U *) {}
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const ZeroedAllocator<U> &) const { return true; }
    template <class U> bool operator!=(const ZeroedAllocator<U> &) const { return false; }
};

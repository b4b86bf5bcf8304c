#pragma once
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

// One block of plain values (numbers, UTF-16 units) that grows at its end and is given back to its exact
// size once filled, both through realloc: a large block is moved to a larger mapping by the kernel, not
// copied, and giving back the room it did not use shortens it in place, so a store of millions of values
// touches each page it keeps once. A block of some megabytes asks for large pages (when the system
// allows them only to those who ask), a fault of the kernel's for every two megabytes instead of every
// four kilobytes.
template <typename T> class GrowingBlock
{
    static_assert(std::is_trivially_copyable_v<T>, "values are moved by realloc");

public:
    GrowingBlock() = default;
    GrowingBlock(const GrowingBlock &) = delete;
    GrowingBlock &operator=(const GrowingBlock &) = delete;
    GrowingBlock(GrowingBlock &&other) noexcept { swap(other); }
    GrowingBlock &operator=(GrowingBlock &&other) noexcept
    {
        GrowingBlock gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~GrowingBlock() { std::free(m_data); }
    void swap(GrowingBlock &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *constData() const { return m_data; }
    T &operator[](qsizetype i) { return m_data[i]; }
    const T &at(qsizetype i) const { return m_data[i]; }

    // Grows or shortens to `size` values; values added are zero bits when `zeroed`, else left unset.
    void resize(qsizetype size, bool zeroed = true)
    {
        if (size > m_capacity)
            grow(size);
        if (zeroed && size > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0, size_t(size - m_size) * sizeof(T));
        m_size = size;
    }
    void append(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for `capacity` values without growing again.
    void reserve(qsizetype capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    // Gives back the room not used.
    void squeeze()
    {
        if (m_size < m_capacity)
            reallocate(m_size);
    }
    void clear()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    static constexpr size_t kLargePage = size_t(2) << 20;

    void grow(qsizetype needed)
    {
        // Doubling while small, then by half again: the last growth leaves less unused, and a large block
        // grows by moving its mapping anyway.
        qsizetype capacity = m_capacity < 4096 ? qMax<qsizetype>(64, 2 * m_capacity) : m_capacity + m_capacity / 2;
        reallocate(qMax(capacity, needed));
    }
    void reallocate(qsizetype capacity)
    {
        if (capacity == 0) {
            clear();
            return;
        }
        void *moved = std::realloc(m_data, size_t(capacity) * sizeof(T));
        if (!moved)
            throw std::bad_alloc();
        m_data = static_cast<T *>(moved);
        m_capacity = capacity;
        adviseLargePages();
    }
    void adviseLargePages() const
    {
#ifdef MADV_HUGEPAGE
        const size_t bytes = size_t(m_capacity) * sizeof(T);
        if (bytes < 2 * kLargePage)
            return;
        // Only whole large pages that lie inside the block: the pages around it belong to others.
        const auto from = (reinterpret_cast<quintptr>(m_data) + kLargePage - 1) & ~quintptr(kLargePage - 1);
        const auto to = (reinterpret_cast<quintptr>(m_data) + bytes) & ~quintptr(kLargePage - 1);
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE); // advice: refused is fine
#endif
    }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

#pragma once
#include <QtGlobal>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

// The bytes the growing blocks of the process hold in mappings of their own, beside the heap.
namespace GrowingBlockMemory {
inline std::atomic<qint64> mapped{0};
inline qint64 mappedBytes() { return mapped.load(std::memory_order_relaxed); }
} // namespace GrowingBlockMemory

// One block of plain values (numbers, UTF-16 units) that grows at its end and is given back to its exact
// size (to the page) once filled. A small block lives on the heap. A large one lives in a mapping of its
// own that asks for large pages (when the system gives them only to those who ask): the kernel gives
// it a page for every two megabytes instead of every four kilobytes, and it grows by moving the mapping,
// not by copying, so a store of millions of values touches each page it keeps once.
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
    ~GrowingBlock() { release(); }
    void swap(GrowingBlock &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
        std::swap(m_mappedBytes, other.m_mappedBytes);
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
            reallocate(m_size, true);
    }
    void clear()
    {
        release();
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    static constexpr size_t kPage = 4096;
    // From this size on a block has a mapping of its own.
    static constexpr size_t kMappedFrom = size_t(1) << 20;
    static constexpr size_t kLargePage = size_t(2) << 20;
    static size_t roundedUp(size_t bytes, size_t to) { return (bytes + to - 1) & ~(to - 1); }
    void release()
    {
        if (!m_data)
            return;
        if (m_mapped) {
            munmap(m_data, m_mappedBytes);
            GrowingBlockMemory::mapped -= qint64(m_mappedBytes);
        } else {
            std::free(m_data);
        }
    }
    void grow(qsizetype needed)
    {
        // Doubling while small, then by half again: the last growth leaves less unused.
        const qsizetype capacity =
            m_capacity < 4096 ? qMax<qsizetype>(64, 2 * m_capacity) : m_capacity + m_capacity / 2;
        reallocate(qMax(capacity, needed));
    }
    // To room for `capacity` values; a mapping while it grows is made whole large pages long (a page
    // the kernel gives before the mapping covers its whole large page is a small one), and `exact`
    // gives back what lies past the last small page used.
    void reallocate(qsizetype capacity, bool exact = false)
    {
        if (capacity == 0) {
            clear();
            return;
        }
        size_t bytes = size_t(capacity) * sizeof(T);
        if (bytes >= kMappedFrom) {
            bytes = roundedUp(bytes, exact ? kPage : kLargePage);
            capacity = qsizetype(bytes / sizeof(T));
        }
        if (bytes < kMappedFrom) {
            if (!m_mapped) {
                void *moved = std::realloc(m_data, size_t(capacity) * sizeof(T));
                if (!moved)
                    throw std::bad_alloc();
                m_data = static_cast<T *>(moved);
            } else {
                T *small = static_cast<T *>(std::malloc(size_t(capacity) * sizeof(T)));
                if (!small)
                    throw std::bad_alloc();
                std::memcpy(static_cast<void *>(small), m_data, size_t(qMin(m_size, capacity)) * sizeof(T));
                release();
                m_data = small;
                m_mapped = false;
                m_mappedBytes = 0;
            }
        } else if (m_mapped) {
            const size_t held = m_mappedBytes;
            if (bytes != held) {
                // Longer in place where the addresses after it are free, else moved whole to a place
                // that starts on a large page.
                void *moved = mremap(m_data, held, bytes, 0);
                if (moved == MAP_FAILED) {
                    void *to = alignedMapping(bytes);
                    moved = mremap(m_data, held, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to);
                    if (moved == MAP_FAILED) {
                        munmap(to, bytes);
                        throw std::bad_alloc();
                    }
                }
                m_data = static_cast<T *>(moved);
                m_mappedBytes = bytes;
                GrowingBlockMemory::mapped += qint64(bytes) - qint64(held);
            }
        } else {
            void *mapping = alignedMapping(bytes);
            adviseLargePages(mapping, bytes);
            if (m_size > 0)
                std::memcpy(mapping, m_data, size_t(m_size) * sizeof(T));
            std::free(m_data);
            m_data = static_cast<T *>(mapping);
            m_mapped = true;
            m_mappedBytes = bytes;
            GrowingBlockMemory::mapped += qint64(bytes);
        }
        m_capacity = capacity;
    }
    // A fresh mapping of `bytes` that starts on a large page.
    static void *alignedMapping(size_t bytes)
    {
        void *wide = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (wide == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<quintptr>(wide);
        const auto at = (start + kLargePage - 1) & ~quintptr(kLargePage - 1);
        if (at > start)
            munmap(wide, at - start);
        if (const size_t after = start + bytes + kLargePage - (at + bytes))
            munmap(reinterpret_cast<void *>(at + bytes), after);
        return reinterpret_cast<void *>(at);
    }
    static void adviseLargePages(void *mapping, size_t bytes)
    {
#ifdef MADV_HUGEPAGE
        // The whole mapping, so that it stays one piece to move; the kernel uses large pages where they
        // fit in it. Advice refused is fine.
        madvise(mapping, bytes, MADV_HUGEPAGE);
#else
        Q_UNUSED(mapping);
        Q_UNUSED(bytes);
#endif
    }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    bool m_mapped = false;
    size_t m_mappedBytes = 0; // the length of the mapping, when the block has one
};

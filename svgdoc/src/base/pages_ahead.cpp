/*
 * Maps the pages of queued memory ranges on a background thread, so that a later writer meets
 * fewer page faults. Callers add ranges under a mutex; the thread cuts one step off the oldest
 * range, drops the lock and asks the kernel to map it. Freeing the object stops and joins the
 * thread, so queued memory must stay allocated until then. Giving pages back works on the calling
 * thread and does not involve the queue.
 */
#include "base/pages_ahead.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Mapped a step at a time, so that a stop waits for one step only.
constexpr std::size_t step_bytes = 64 * 1024;

struct range_t {
    std::uintptr_t begin, end;
};

// The whole pages within [begin, begin + size); empty when there are none.
range_t whole_pages(void *begin, std::size_t size) noexcept {
#ifdef __linux__
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
#else
    constexpr std::uintptr_t page = 4096;
#endif
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    // Rounds inward, so no page shared with neighbouring data is touched. With 4096-byte pages,
    // 10000 bytes at address 5000 give 8192 to 12288, a single page.
    const std::uintptr_t from = (at + page - 1) & ~(page - 1);
    const std::uintptr_t to = (at + size) & ~(page - 1);
    return to > from ? range_t{from, to} : range_t{0, 0};
}

} // namespace

struct svgdoc_pages_ahead_t {
    // Guards ranges, stopping and unsupported, which both the thread and its callers use.
    std::mutex lock;
    std::condition_variable more;
    std::vector<range_t> ranges; // oldest first
    bool stopping = false;
    bool unsupported = false;
    std::thread thread;

    void run() noexcept {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            more.wait(held, [this] { return stopping || !ranges.empty(); });
            // Tested before the ranges, so a stop drops whatever is still queued.
            if (stopping) return;
            range_t &r = ranges.front();
            const std::uintptr_t from = r.begin;
            // A range of 150 KB goes in steps of 64, 64 and 22 KB.
            const std::uintptr_t to = r.end - from > step_bytes ? from + step_bytes : r.end;
            // The range is trimmed before the lock is released: an add in the meantime may
            // reallocate the vector and leave r dangling.
            r.begin = to;
            if (r.begin == r.end) ranges.erase(ranges.begin());
            held.unlock();
            const bool mapped = populate(from, to - from);
            held.lock();
            if (!mapped) {
                // From here on adds return at once, and the thread sleeps until it is stopped.
                unsupported = true;
                ranges.clear();
            }
        }
    }

    // Populating leaves the contents of the pages as they are, so it can run while the owner is
    // already writing to them.
    static bool populate(std::uintptr_t begin, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        // Any failure but a kernel that lacks the request only leaves the pages to fault.
        return madvise(reinterpret_cast<void *>(begin), size, MADV_POPULATE_WRITE) == 0 ||
               errno != EINVAL;
#else
        (void)begin;
        (void)size;
        return false;
#endif
    }
};

svgdoc_pages_ahead_t *svgdoc_pages_ahead_new() noexcept {
    auto *ahead = new (std::nothrow) svgdoc_pages_ahead_t;
    if (!ahead) return nullptr;
    try {
        ahead->thread = std::thread([ahead] { ahead->run(); });
    } catch (const std::system_error &) {
        delete ahead;
        return nullptr;
    }
    return ahead;
}

void svgdoc_pages_ahead_free(svgdoc_pages_ahead_t *ahead) noexcept {
    if (!ahead) return;
    {
        // Without the lock, the flag could change between the thread's test and its wait; the
        // notification would be lost and the join would never return.
        std::lock_guard<std::mutex> held(ahead->lock);
        ahead->stopping = true;
    }
    ahead->more.notify_one();
    ahead->thread.join();
    delete ahead;
}

void svgdoc_pages_ahead_add(svgdoc_pages_ahead_t *ahead, void *begin, std::size_t size) noexcept {
    const range_t pages = whole_pages(begin, size);
    if (pages.begin == pages.end) return;
    {
        std::lock_guard<std::mutex> held(ahead->lock);
        if (ahead->unsupported) return;
        try {
            ahead->ranges.push_back(pages);
        } catch (const std::bad_alloc &) {
            // Dropping the range costs only speed, as its pages are then mapped on first use.
            return;
        }
    }
    ahead->more.notify_one();
}

// The contents of the whole pages are discarded, so the range must hold nothing still needed.
// Partial pages at either end are kept, and outside Linux nothing happens.
void svgdoc_pages_give_back(void *begin, std::size_t size) noexcept {
#ifdef __linux__
    const range_t pages = whole_pages(begin, size);
    if (pages.begin != pages.end)
        madvise(reinterpret_cast<void *>(pages.begin), pages.end - pages.begin, MADV_DONTNEED);
#else
    (void)begin;
    (void)size;
#endif
}

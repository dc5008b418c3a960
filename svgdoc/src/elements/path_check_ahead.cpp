#include "elements/path_check_ahead.h"

#include "elements/path_data_internal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Texts and verdicts in chunks of this many: one chunk is above malloc's mapping threshold, so
// freeing it after the build gives its pages back before the large part of the run.
constexpr std::size_t chunk_entries = 16384;
constexpr std::size_t chunk_count = 4096;
// Texts handed over between wake-ups of the thread.
constexpr std::size_t wake_batch = 256;

struct chunk_t {
    const char *text[chunk_entries];
    unsigned char verdict[chunk_entries]; // status * 2 + has_operations
};

} // namespace

struct svgdoc_path_checks_t {
    // A chunk's place is set before its first text is published through `added`, and the
    // thread reads only places it has seen published.
    std::array<chunk_t *, chunk_count> chunks{};
    alignas(64) std::atomic<std::size_t> added{0};
    alignas(64) std::atomic<std::size_t> checked{0};
    std::atomic<bool> sleeping{false};
    std::atomic<bool> stopping{false};
    // What the thread sleeps on: bumped to wake it, for more texts or for the stop.
    std::atomic<std::uint32_t> signal{0};
    std::thread thread;
    // The main thread's own (`added` it alone writes).
    alignas(64) std::size_t start_after = 0;
    std::size_t seen = 0;  // paths seen before the thread started
    std::size_t taken = 0; // verdicts taken, or passed over
    bool given_up = false;

    ~svgdoc_path_checks_t() {
        for (chunk_t *c : chunks)
            delete c;
    }

    // Waits for more than `done` texts; false when stopping. It sleeps rather than spins: a
    // spinning thread takes from the main thread's core what it gives.
    bool wait_past(std::size_t done) noexcept {
        for (;;) {
            const std::uint32_t s = signal.load(std::memory_order_seq_cst);
            sleeping.store(true, std::memory_order_seq_cst);
            if (added.load(std::memory_order_seq_cst) > done ||
                stopping.load(std::memory_order_seq_cst)) {
                sleeping.store(false, std::memory_order_relaxed);
                return !stopping.load(std::memory_order_acquire);
            }
            signal.wait(s, std::memory_order_seq_cst);
            sleeping.store(false, std::memory_order_relaxed);
        }
    }

    void run() noexcept {
        for (std::size_t next = 0;;) {
            if (!wait_past(next)) return;
            const std::size_t a = added.load(std::memory_order_acquire);
            for (; next < a; ++next) {
                chunk_t *c = chunks[next / chunk_entries];
                const std::size_t i = next % chunk_entries;
                bool has_operations = false;
                const svgdoc_status_t s = svgdoc_path_check_data(c->text[i], &has_operations);
                c->verdict[i] = static_cast<unsigned char>(static_cast<unsigned>(s) * 2u +
                                                           (has_operations ? 1u : 0u));
                // Published now and then: each store is a trip to the main thread's core.
                if (next % 64 == 63) checked.store(next + 1, std::memory_order_release);
            }
            checked.store(next, std::memory_order_release);
        }
    }
};

svgdoc_path_checks_t *svgdoc_path_checks_new(std::size_t start_after) noexcept {
    auto *checks = new (std::nothrow) svgdoc_path_checks_t;
    if (checks) {
        checks->start_after = start_after;
        checks->given_up = start_after == SIZE_MAX;
    }
    return checks;
}

void svgdoc_path_checks_free(svgdoc_path_checks_t *checks) noexcept {
    if (!checks) return;
    if (checks->thread.joinable()) {
        checks->stopping.store(true, std::memory_order_seq_cst);
        checks->signal.fetch_add(1, std::memory_order_seq_cst);
        checks->signal.notify_all();
        checks->thread.join();
    }
    delete checks;
}

void svgdoc_path_checks_add(svgdoc_path_checks_t *checks, const char *text) noexcept {
    if (checks->given_up) return;
    if (!checks->thread.joinable()) {
        if (checks->seen++ < checks->start_after) return;
        try {
            checks->thread = std::thread([checks] { checks->run(); });
        } catch (const std::system_error &) {
            checks->given_up = true;
            return;
        }
    }
    const std::size_t k = checks->added.load(std::memory_order_relaxed);
    if (k / chunk_entries >= chunk_count) {
        checks->given_up = true;
        return;
    }
    chunk_t *&c = checks->chunks[k / chunk_entries];
    // Not zeroed: every entry is written before it is published.
    if (!c && !(c = new (std::nothrow) chunk_t)) {
        checks->given_up = true;
        return;
    }
    c->text[k % chunk_entries] = text;
    checks->added.store(k + 1, std::memory_order_release);
    // The thread is woken for a batch of texts at a time. A missed wake-up leaves a few
    // more texts to the build, which then checks them in turn: the fence that makes the
    // wake-up sure is paid once a batch only.
    if (k % wake_batch != wake_batch - 1) return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (checks->sleeping.load(std::memory_order_relaxed)) {
        checks->signal.fetch_add(1, std::memory_order_relaxed);
        checks->signal.notify_one();
    }
}

bool svgdoc_path_checks_take(svgdoc_path_checks_t *checks, const char *text,
                             svgdoc_status_t *status, bool *has_operations) noexcept {
    const std::size_t k = checks->taken;
    if (k >= checks->added.load(std::memory_order_relaxed)) return false;
    const chunk_t *c = checks->chunks[k / chunk_entries];
    const std::size_t i = k % chunk_entries;
    if (c->text[i] != text) return false;
    checks->taken = k + 1;
    if (k >= checks->checked.load(std::memory_order_acquire)) return false;
    const unsigned v = c->verdict[i];
    *status = static_cast<svgdoc_status_t>(v / 2);
    *has_operations = (v & 1u) != 0;
    return true;
}

#include "draw_pool.h"

#include "swf/display.h"
#include "swf/shape.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct job_t {
    pel_draw_fn draw;
    swf::DisplayItem *item;
    swf::Owner<swf::Object> *owner;
    std::size_t data_at; // in words
    swf::Character *result;
};

struct held_t {
    std::size_t job;
    std::string line;
    bool error;
};

// The words of a batch's jobs: grown without clearing, as every job writes its own.
class words_t {
  public:
    std::uint64_t *data() const noexcept { return words_.get(); }
    std::size_t size() const noexcept { return size_; }
    void clear() noexcept { size_ = 0; }
    void shrink(std::size_t size) noexcept { size_ = size; }
    // n more words at the end; throws std::bad_alloc.
    std::uint64_t *grow(std::size_t n) {
        if (room_ - size_ < n) {
            const std::size_t room = std::max({2 * room_, size_ + n, std::size_t{1024}});
            auto more = std::make_unique_for_overwrite<std::uint64_t[]>(room);
            if (size_) std::memcpy(more.get(), words_.get(), size_ * sizeof(std::uint64_t));
            words_ = std::move(more);
            room_ = room;
        }
        std::uint64_t *at = words_.get() + size_;
        size_ += n;
        return at;
    }

  private:
    std::unique_ptr<std::uint64_t[]> words_;
    std::size_t size_ = 0, room_ = 0;
};

// Jobs handed over together: a hand-over may cost a wake-up, so a few dozen shapes share it.
struct batch_t {
    std::vector<job_t> jobs;
    words_t data;
    // Messages of its jobs, from whichever threads drew them; rare, so one lock serves.
    std::mutex held_lock;
    std::vector<held_t> held;
    // Who draws which job: the batch's number, its job count and the next job to take,
    // changed together (number << 32 | count << 16 | next), so that a thread that took a
    // number finds out when the place holds a later batch.
    std::atomic<std::uint64_t> claim{0};
    std::atomic<std::uint32_t> finished{0};
};

constexpr std::size_t batch_jobs = 32;
static_assert(batch_jobs < 0xFFFF);
constexpr std::size_t batch_words = 2048;

// What this thread is drawing now, for the messages it gives.
struct holding_t {
    batch_t *batch = nullptr;
    std::size_t job = 0;
};
thread_local holding_t holding;

// The pool of the thread that made it, for its messages.
thread_local pel_draw_pool_t *current = nullptr;

void run(batch_t &b, std::size_t i) {
    job_t &job = b.jobs[i];
    holding = {&b, i};
    job.result = job.draw(b.data.data() + job.data_at);
    holding = {};
}

// Draws jobs of batch `number` until none is left to take; false when the place holds
// another batch.
bool take_jobs(batch_t &b, std::uint32_t number) {
    std::uint64_t c = b.claim.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<std::uint32_t>(c >> 32) != number) return false;
        const std::uint64_t count = c >> 16 & 0xFFFF, next = c & 0xFFFF;
        if (next >= count) return true;
        if (!b.claim.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel,
                                           std::memory_order_acquire))
            continue;
        run(b, next);
        b.finished.fetch_add(1, std::memory_order_release);
        b.finished.notify_all();
        c = b.claim.load(std::memory_order_acquire);
    }
}

// Asks for a cache line to be written soon: with a plain prefetch a line that a worker has
// read comes back shared, and the write still waits to own it. Where the processor lacks
// the instruction it is a no-op.
inline void prefetch_for_write(std::uintptr_t address) noexcept {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*reinterpret_cast<const char *>(address)));
#else
    __builtin_prefetch(reinterpret_cast<const void *>(address), 1);
#endif
}

void relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

// Batches go round a ring: the k-th handed over is batches[k % size]. Workers walk the
// batches in turn and take their jobs one at a time, and the main thread takes the jobs
// left of a batch it must end, so that no thread waits on one that is not running. A place
// is filled again only once its batch has ended.
struct pel_draw_pool_t {
    static constexpr std::uint32_t stop_bit = 1u << 31;

    std::vector<std::unique_ptr<batch_t>> batches;
    std::vector<std::thread> workers;
    std::atomic<std::uint32_t> given{0};   // batches handed over, with stop_bit once stopping
    std::uint32_t handed = 0, retired = 0; // the main thread's own counts
    swf::Owner<swf::Shape> stand_in;
    bool failed = false;
    pel_draw_pool_t *previous = nullptr;

    batch_t &at(std::uint32_t k) { return *batches[k % batches.size()]; }

    // Waits for batch k to be handed over (false when the pool stops instead), spinning a
    // little first: the next batch often comes sooner than a sleeping thread wakes. Not
    // longer: a 1 ms spin gained nothing measurable and took processor time from the
    // machine's other work.
    bool wait_for(std::uint32_t k) {
        using clock = std::chrono::steady_clock;
        clock::time_point give_up;
        for (unsigned round = 0;; ++round) {
            const std::uint32_t g = given.load(std::memory_order_acquire);
            if ((g & ~stop_bit) > k) return true;
            if (g & stop_bit) return false;
            if (round % 64 == 0) {
                const clock::time_point now = clock::now();
                if (round == 0) {
                    give_up = now + std::chrono::microseconds(50);
                } else if (now >= give_up) {
                    given.wait(g, std::memory_order_acquire);
                    continue;
                }
            }
            relax();
        }
    }

    void work_loop() {
        for (std::uint32_t k = 0;; ++k) {
            if (!wait_for(k)) return;
            // A worker that fell behind finds later batches in the places: it catches up.
            if (!take_jobs(at(k), k)) {
                const std::uint32_t seq =
                    static_cast<std::uint32_t>(at(k).claim.load(std::memory_order_acquire) >> 32);
                if (seq > k) k = seq - 1;
            }
        }
    }

    void stop() noexcept {
        given.fetch_or(stop_bit, std::memory_order_release);
        given.notify_all();
        for (auto &t : workers)
            if (t.joinable()) t.join();
        workers.clear();
    }

    void hand_over() noexcept {
        batch_t &b = at(handed);
        if (b.jobs.empty()) return;
        b.finished.store(0, std::memory_order_relaxed);
        b.claim.store(std::uint64_t{handed} << 32 | std::uint64_t{b.jobs.size()} << 16,
                      std::memory_order_release);
        ++handed;
        given.store(handed, std::memory_order_release);
        // Workers sleep only after a while without work.
        given.notify_all();
    }

    // Ends the oldest batch, drawing what no worker took yet: its messages, then its
    // shapes, in the order given.
    void retire_front() noexcept {
        batch_t &b = at(retired);
        take_jobs(b, retired);
        const auto count = static_cast<std::uint32_t>(b.jobs.size());
        for (std::uint32_t f = b.finished.load(std::memory_order_acquire); f != count;
             f = b.finished.load(std::memory_order_acquire))
            b.finished.wait(f, std::memory_order_acquire);
        ++retired;
        // A job's messages come from one thread, in order; jobs may have ended in any.
        std::stable_sort(b.held.begin(), b.held.end(),
                         [](const held_t &x, const held_t &y) { return x.job < y.job; });
        std::size_t next_held = 0;
        for (std::size_t i = 0; i < b.jobs.size(); ++i) {
            for (; next_held < b.held.size() && b.held[next_held].job == i; ++next_held) {
                const held_t &h = b.held[next_held];
                std::fputs(h.line.c_str(), stderr);
                std::fputc('\n', stderr);
                if (h.error) {
                    // As the error handler does on the main thread: the program ends here.
                    stop();
                    std::exit(1);
                }
            }
            job_t &job = b.jobs[i];
            if (!job.result) {
                failed = true;
                continue;
            }
            job.item->set_character(job.result);
            job.owner->reset(job.result);
        }
        b.jobs.clear();
        b.data.clear();
        b.held.clear();
    }

    // The batch to add a job to: the one being filled, handed over first once full. Its
    // place in the ring is free once the batch that last held it has ended. Ended batches
    // are looked for only at a hand-over: their counts sit in the workers' cache lines, and
    // reading one costs a trip between cores.
    batch_t &room() {
        batch_t &filling = at(handed);
        if (filling.jobs.size() >= batch_jobs || filling.data.size() >= batch_words) {
            hand_over();
            while (retired < handed &&
                   at(retired).finished.load(std::memory_order_acquire) == at(retired).jobs.size())
                retire_front();
        }
        if (handed - retired == batches.size()) retire_front();
        return at(handed);
    }

    void finish() noexcept {
        hand_over();
        while (retired < handed)
            retire_front();
    }
};

int pel_draw_pool_default_workers() noexcept {
    const unsigned n = std::thread::hardware_concurrency();
    return n <= 1 ? 0 : static_cast<int>(std::min(n - 1, 2u));
}

pel_draw_pool_t *pel_draw_pool_create(int workers) noexcept {
    if (workers <= 0) return nullptr;
    auto *pool = new (std::nothrow) pel_draw_pool_t;
    if (!pool) return nullptr;
    pool->stand_in.reset(swf::Shape::create());
    if (!pool->stand_in) {
        delete pool;
        return nullptr;
    }
    try {
        // Enough for every worker, and more being filled and ended.
        const std::size_t count = 2 * static_cast<std::size_t>(workers) + 2;
        for (std::size_t i = 0; i < count; ++i) {
            pool->batches.push_back(std::make_unique<batch_t>());
            pool->batches.back()->jobs.reserve(batch_jobs);
        }
        for (int i = 0; i < workers; ++i)
            pool->workers.emplace_back([pool] { pool->work_loop(); });
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    if (pool->workers.empty()) {
        delete pool;
        return nullptr;
    }
    pool->previous = current;
    current = pool;
    return pool;
}

bool pel_draw_pool_destroy(pel_draw_pool_t *pool) noexcept {
    if (!pool) return true;
    pool->finish();
    pool->stop();
    if (current == pool) current = pool->previous;
    const bool ok = !pool->failed;
    delete pool;
    return ok;
}

swf::Shape *pel_draw_pool_stand_in(pel_draw_pool_t *pool) noexcept {
    return pool->stand_in.get();
}

void *pel_draw_pool_add(pel_draw_pool_t *pool, pel_draw_fn draw, swf::DisplayItem *item,
                        swf::Owner<swf::Object> *owner, std::size_t size) noexcept {
    batch_t &b = pool->room();
    const std::size_t words = (size + 7) / 8;
    const std::size_t at = b.data.size();
    try {
        std::uint64_t *bytes = b.data.grow(words);
        b.jobs.push_back({draw, item, owner, at, nullptr});
        // The words a few jobs on were last read by a worker: their lines are asked back
        // now, so that the next jobs' writes do not wait for them.
        // (Addresses past the buffer are only hints: a prefetch never faults.)
        const auto ahead = reinterpret_cast<std::uintptr_t>(bytes + words);
        for (std::uintptr_t line = 8; line < 16; ++line)
            prefetch_for_write(ahead + 64 * line);
        return bytes;
    } catch (const std::bad_alloc &) {
        b.data.shrink(at);
        return nullptr;
    }
}

void pel_draw_pool_finish(pel_draw_pool_t *pool) noexcept {
    if (pool) pool->finish();
}

bool pel_draw_pool_holding() noexcept {
    return holding.batch != nullptr;
}

bool pel_draw_pool_hold_message(const char *line, bool error) noexcept {
    if (!holding.batch) return false;
    try {
        std::lock_guard<std::mutex> l(holding.batch->held_lock);
        holding.batch->held.push_back({holding.job, line, error});
    } catch (const std::bad_alloc &) {
        // Nowhere to keep it: printed now, out of turn rather than lost.
        std::fputs(line, stderr);
        std::fputc('\n', stderr);
    }
    return true;
}

void pel_draw_pool_finish_current() noexcept {
    if (current) current->finish();
}

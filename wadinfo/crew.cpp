// The listing's worker threads.
#include "wadinfo/crew.hpp"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace wadinfo {

// sched_getaffinity fails, for example, when the kernel's processor mask is larger than cpu_set_t.
// The count is then 1, which leaves no worker to start.
unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

unsigned Crew::WorkersFor(std::uint64_t entries) {
    // Starting a thread costs about as much as listing a thousand entries: a directory of a few
    // thousand is listed at once.
    constexpr std::uint64_t kFewest = 8192;
    if (entries < kFewest) {
        return 0;
    }
    // The smallest of three limits wins. The subtraction cannot wrap, since UsableProcessors gives
    // at least 1. 8192 entries allow 8192 / 2048 = 4 workers, and 14336 are needed before all 7
    // may start.
    return static_cast<unsigned>(
        std::min<std::uint64_t>({UsableProcessors() - 1, kMostWorkers, entries / (kFewest / 4)}));
}

Crew::Crew(unsigned workers) {
    for (unsigned w = 0; w < workers; ++w) {
        try {
            threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error &) {
            break; // the system's limit on threads: the workers there are do the work
        }
    }
}

Crew::~Crew() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // A worker still inside Take finishes the tasks left in its job before it sees quit_, so the
    // join waits for them too.
    for (std::thread &t : threads_) {
        t.join();
    }
}

void Crew::Take() {
    for (;;) {
        std::uint32_t k = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= count_) {
                return;
            }
            k = next_++;
        }
        try {
            task_(k);
        } catch (...) {
            // A task that throws does not end the job: the remaining tasks still run, and later
            // exceptions are dropped.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failed_) {
                failed_ = std::current_exception();
            }
        }
    }
}

void Crew::Serve() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing job numbers, not relying on the wake-up itself, lets a thread that arrives
            // here after Launch notified still find the job.
            wake_.wait(lock, [&] { return quit_ || job_ != seen; });
            if (quit_) {
                return;
            }
            seen = job_;
        }
        Take();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        done_.notify_all();
    }
}

void Crew::Launch(std::uint32_t n, std::function<void(std::uint32_t)> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = std::move(task);
        count_ = n;
        next_ = 0;
        failed_ = nullptr;
        // Every worker is counted, even one that will find no task left, because each lowers busy_
        // once per job. Wait must therefore return before the next Launch, or the count and task_
        // change under running workers.
        busy_ = Workers();
        ++job_;
    }
    wake_.notify_all();
}

void Crew::Wait() {
    if (Workers() == 0) {
        Take();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    if (failed_) {
        // Taking the exception out leaves failed_ empty, so a second Wait does not throw it again.
        std::exception_ptr failed = std::exchange(failed_, nullptr);
        lock.unlock();
        std::rethrow_exception(failed);
    }
}

} // namespace wadinfo

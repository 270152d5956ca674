// Threads that share a listing's work: a block of the directory each, the results put together
// in order on the thread that writes the listing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wadinfo {

// The processors this process may run on (its affinity, which taskset and containers narrow),
// at least 1.
unsigned UsableProcessors();

// Worker threads, started once and given one job after another. A crew of none is allowed:
// its jobs run on the calling thread.
class Crew {
public:
    // The most workers a listing starts: beyond this the memory, not the processors, sets the
    // pace.
    static constexpr unsigned kMostWorkers = 7;
    // Starts up to workers threads (fewer when the system refuses more).
    explicit Crew(unsigned workers);
    // The crew for a listing of entries entries: a worker per usable processor besides the
    // calling thread's (at most kMostWorkers), none for a short directory or on one processor.
    static unsigned WorkersFor(std::uint64_t entries);
    ~Crew();
    Crew(const Crew &) = delete;
    Crew &operator=(const Crew &) = delete;

    unsigned Workers() const { return static_cast<unsigned>(threads_.size()); }
    // Starts task(k) once for every k below n on the workers, taken in rising order as each is
    // free, and returns at once. With no workers, Launch runs none and Wait runs them all on
    // this thread.
    void Launch(std::uint32_t n, std::function<void(std::uint32_t)> task);
    // Waits until every task launched has returned; rethrows the first exception one threw.
    void Wait();

private:
    void Serve();
    void Take(); // claims and runs tasks of the current job until none is left

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void(std::uint32_t)> task_;
    std::uint32_t count_ = 0;
    std::uint32_t next_ = 0; // the next task to claim
    std::uint64_t job_ = 0;  // counts jobs, so a worker knows a new one from the last
    unsigned busy_ = 0;      // workers still in the current job
    bool quit_ = false;
    std::exception_ptr failed_;
};

} // namespace wadinfo

// The whole grimloft run on a WAD made from the input, through RunWithSeed, the code path of
// the tool itself. Whatever the input, a run either succeeds, leaving the file's size and every
// byte outside the deal's fields as they were and a consistent deal that the next run accepts,
// or refuses with the file byte for byte unchanged.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <set>
#include <string>

#include "check.hpp"
#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"

namespace {

using testsupport::Bytes;

std::string path;

void Remove() { unlink(path.c_str()); }

// The count and seed come from the input's bytes, so that every input is a plain WAD file
// (a finding can be given to grimloft as it is) and still repeats exactly.
std::uint32_t Hash(const std::uint8_t *data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 16777619u;
    }
    return h;
}

void Store(const std::uint8_t *data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FUZZ_CHECK(fd >= 0, "cannot create %s", path.c_str());
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        FUZZ_CHECK(n > 0, "cannot write %s", path.c_str());
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

Bytes Load() {
    Bytes b;
    const int fd = open(path.c_str(), O_RDONLY);
    FUZZ_CHECK(fd >= 0, "cannot open %s", path.c_str());
    std::uint8_t buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        b.insert(b.end(), buf, buf + n);
    }
    close(fd);
    return b;
}

int Deal(const char *count, std::uint32_t seed) {
    std::string prog = "grimloft", c = count, w = path, map = "MAP01";
    char *argv[] = {prog.data(), c.data(), w.data(), map.data(), nullptr};
    return randomizer::RunWithSeed(4, argv, seed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A file per input: on a memory file system when there is one, so that the run stays fast.
    const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    path = std::string(dir != nullptr ? dir : "/tmp")
               .append("/grimloft-fuzz-")
               .append(std::to_string(getpid()))
               .append(".WAD");
    std::atexit(Remove);
    // Tens of thousands of runs: the flush to the disk is the write test's business. What is
    // checked here is that the deal is written under the run's lock: another holder cannot
    // take it now.
    randomizer::SyncFile = [](std::FILE *) {
        const int fd = open(path.c_str(), O_RDONLY);
        FUZZ_CHECK(fd >= 0, "cannot open %s", path.c_str());
        const int locked = flock(fd, LOCK_EX | LOCK_NB);
        const int error = errno;
        close(fd);
        FUZZ_CHECK(locked != 0 && error == EWOULDBLOCK, "the deal is written without the lock");
        return 0;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const char *const kCounts[] = {"e", "m", "h", "1", "12", "35"};
    const Bytes before(data, data + size);
    const std::uint32_t h = Hash(data, size);
    // One input in 64 meets another holder of the lock first: an empty file that the holder
    // fills with the input before it lets go. A run that waits and reads under its lock deals
    // exactly as the plain run below; one that looked at the file early would refuse it.
    const bool contended = h % 64 == 1;
    int contendedStatus = 0;
    Bytes contendedAfter;
    if (contended) {
        Store(data, 0);
        std::atomic<bool> held{false};
        std::thread holder([&] {
            const int fd = open(path.c_str(), O_WRONLY);
            FUZZ_CHECK(fd >= 0 && flock(fd, LOCK_EX) == 0, "the holder cannot lock %s",
                       path.c_str());
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Store(data, size);
            close(fd);
        });
        while (!held) {
            std::this_thread::yield();
        }
        contendedStatus = Deal(kCounts[h % 6], h);
        holder.join();
        contendedAfter = Load();
    }
    Store(data, size);
    const int status = Deal(kCounts[h % 6], h);
    const Bytes after = Load();
    if (contended) {
        FUZZ_CHECK(contendedStatus == status && contendedAfter == after,
                   "a run that waited for the lock dealt otherwise (status %d, %d alone)",
                   contendedStatus, status);
    }
    if (status != randomizer::kOk) {
        // The file was written here a moment ago: an I/O error would be a wrong verdict too.
        FUZZ_CHECK(status == randomizer::kNotAWad || status == randomizer::kNotABoard,
                   "status %d: %s", status, randomizer::FirstProblem.text.c_str());
        FUZZ_CHECK(!randomizer::FirstProblem.text.empty(), "status %d without a message", status);
        FUZZ_CHECK(after == before, "a refused run (%s) changed the file",
                   randomizer::FirstProblem.text.c_str());
        return 0;
    }
    FUZZ_CHECK(after.size() == before.size(), "the file's size changed");
    const int hazards = randomizer::NCybers;
    try {
        const std::set<std::size_t> fields = testsupport::DealFields(before);
        for (std::size_t i = 0; i < after.size(); ++i) {
            FUZZ_CHECK(after[i] == before[i] || fields.count(i) != 0,
                       "byte %zu outside the deal's fields changed", i);
        }
        const testsupport::DealReport rep = testsupport::CheckDeal(after);
        FUZZ_CHECK(rep.problems.empty(), "inconsistent deal: %s", rep.problems.front().c_str());
        FUZZ_CHECK(rep.hazards == hazards, "%d hazards dealt, %d asked", rep.hazards, hazards);
    } catch (const std::exception &e) {
        FUZZ_CHECK(false, "the checker cannot read a board the tool accepted: %s", e.what());
    }
    // A deal never turns a board into one the next run refuses.
    const int again = Deal("m", h ^ 0x9E3779B9u);
    FUZZ_CHECK(again == randomizer::kOk, "the dealt board is refused: %s",
               randomizer::FirstProblem.text.c_str());
    return 0;
}

// The directory of an open WAD as blocks, worked on by a crew of threads and handed back in
// order: a listing of a million entries formats them on every processor it may use, and writes
// them as one thread would.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "wadinfo/crew.hpp"
#include "wdir/dirblocks.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

// A block of the directory as a listing sees it.
struct Block {
    std::span<const wdir::DirEntry> entries;
    const wdir::DirEntry *next = nullptr; // the entry after the block, when there is one
    std::uint32_t first = 0;              // the directory index of entries[0]
};

// The entries of a block when a crew shares the work: 32 KiB of directory, whose text (74 KiB
// for -dir) and entries fit a processor's own cache several times over. Alone, a listing reads
// the larger blocks of kDirBlockEntries, as cat reads.
inline constexpr std::size_t kCrewBlockEntries = 2048;

// The entries of an open file's directory, in memory or left in the file, a block at a time.
class BlockSource {
public:
    // The file's directory: the one read with it, or, when it was left in the file, the entries
    // the file holds.
    explicit BlockSource(const wdir::WadFile &file);
    // A directory in memory.
    explicit BlockSource(std::span<const wdir::DirEntry> entries)
        : memory_(entries), count_(static_cast<std::uint32_t>(entries.size())) {}
    std::uint32_t Entries() const { return count_; }
    // The number of blocks of size entries.
    std::uint32_t Blocks(std::size_t size) const {
        return static_cast<std::uint32_t>((count_ + size - 1) / size);
    }

    struct Got {
        Block block;
        bool whole = true; // every entry of the block was read
        int error = 0;     // the system's error number of a read that failed
    };
    // Block k of blocks of size entries, and the entry after it. From the file they are read
    // into room, made on first use (so that the thread that reads into it touches its pages
    // first); calls with different rooms may run at once.
    Got Get(std::uint32_t k, std::size_t size, std::optional<wdir::PlacedEntries> &room) const;

private:
    std::span<const wdir::DirEntry> memory_;
    int fd_ = -1;
    std::uint32_t diroffset_ = 0;
    std::uint32_t count_ = 0;
};

// A slot's states besides 2k + 1 (block k done in it), and where[k] before block k has a slot.
inline constexpr std::uint32_t kFreeSlot = 0xFFFFFFFE, kStopSlot = 0xFFFFFFFF, kNoSlot = 0xFFFFFFFF;

// Waits until done(the state's value) holds, and gives that value. Spins a while first (about a
// third of a millisecond): a block takes tens of microseconds, less than a sleeping thread takes
// to wake.
template <typename Done>
std::uint32_t AwaitState(const std::atomic<std::uint32_t> &state, Done done) {
    for (int spin = 0;; ++spin) {
        const std::uint32_t v = state.load(std::memory_order_acquire);
        if (done(v)) {
            return v;
        }
        if (spin < 20000) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            state.wait(v, std::memory_order_acquire);
        }
    }
}

// Runs work(block, result) for every block of source, on the crew's workers when it has any,
// and emit(block, result) on this thread for each in directory order, as soon as it and those
// before it are done. A result is reused from block to block: work starts by clearing it. Stops
// after a block that could not be read whole (the file was cut or a read failed) and gives its
// error number (EIO for a file cut short); 0 when every block was read. An exception that work
// throws comes out here, in its block's turn.
template <typename Result, typename Work, typename Emit>
int InOrder(const BlockSource &source, Crew &crew, Work work, Emit emit) {
    const auto failure = [](const BlockSource::Got &got) {
        return got.error != 0 ? got.error : EIO;
    };
    if (crew.Workers() == 0) {
        const std::uint32_t blocks = source.Blocks(wdir::kDirBlockEntries);
        std::optional<wdir::PlacedEntries> room;
        Result result{};
        for (std::uint32_t k = 0; k < blocks; ++k) {
            const BlockSource::Got got = source.Get(k, wdir::kDirBlockEntries, room);
            if (!got.block.entries.empty()) {
                work(got.block, result);
                emit(got.block, result);
            }
            if (!got.whole) {
                return failure(got);
            }
        }
        return 0;
    }
    // Each worker has a few slots of its own, taken in turn, so that the memory it writes stays
    // in its processor's cache from block to block (memory another processor wrote last costs a
    // transfer per cache line, more than the formatting). A worker takes the next block when its
    // next slot is free, and says in where[k] which slot holds block k; the slots a worker has
    // bound how far ahead of the writer it runs, so the memory held stays a few blocks whatever
    // the directory's size. A slot's state is kFreeSlot, 2k + 1 once block k is done in it, or
    // kStopSlot when the listing stops.
    struct Slot {
        std::optional<wdir::PlacedEntries> room;
        BlockSource::Got got;
        Result result{};
        std::exception_ptr failed;
        std::atomic<std::uint32_t> state{kFreeSlot};
    };
    constexpr std::uint32_t kSlotsEach = 3;
    const std::uint32_t blocks = source.Blocks(kCrewBlockEntries);
    const std::uint32_t workers = crew.Workers();
    std::vector<Slot> slots(workers * kSlotsEach);
    std::vector<std::atomic<std::uint32_t>> where(blocks);
    for (std::atomic<std::uint32_t> &w : where) {
        w.store(kNoSlot, std::memory_order_relaxed);
    }
    std::atomic<std::uint32_t> next{0};
    crew.Launch(workers, [&](std::uint32_t w) {
        for (std::uint32_t turn = 0;; ++turn) {
            const std::uint32_t s = w * kSlotsEach + turn % kSlotsEach;
            Slot &slot = slots[s];
            const auto freed = [](std::uint32_t v) { return v == kFreeSlot || v == kStopSlot; };
            if (AwaitState(slot.state, freed) == kStopSlot) {
                return;
            }
            const std::uint32_t k = next.fetch_add(1, std::memory_order_relaxed);
            if (k >= blocks) {
                return;
            }
            slot.state.store(2 * k, std::memory_order_relaxed);
            where[k].store(s, std::memory_order_release);
            where[k].notify_all();
            try {
                slot.got = source.Get(k, kCrewBlockEntries, slot.room);
                if (!slot.got.block.entries.empty()) {
                    work(slot.got.block, slot.result);
                }
            } catch (...) {
                slot.failed = std::current_exception();
            }
            slot.state.store(2 * k + 1, std::memory_order_release);
            slot.state.notify_all();
        }
    });
    // However this ends (an exception included), the workers are stopped and waited for before
    // the slots go.
    struct Finish {
        std::vector<Slot> &slots;
        Crew &crew;
        ~Finish() {
            for (Slot &slot : slots) {
                slot.state.store(kStopSlot, std::memory_order_release);
                slot.state.notify_all();
            }
            crew.Wait();
        }
    } finish{slots, crew};
    for (std::uint32_t k = 0; k < blocks; ++k) {
        Slot &slot = slots[AwaitState(where[k], [](std::uint32_t v) { return v != kNoSlot; })];
        AwaitState(slot.state, [k](std::uint32_t v) { return v == 2 * k + 1; });
        if (slot.failed) {
            std::rethrow_exception(slot.failed);
        }
        if (!slot.got.block.entries.empty()) {
            emit(slot.got.block, slot.result);
        }
        if (!slot.got.whole) {
            return failure(slot.got);
        }
        slot.state.store(kFreeSlot, std::memory_order_release);
        slot.state.notify_all();
    }
    return 0;
}

} // namespace wadinfo

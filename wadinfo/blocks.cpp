// The directory as blocks, from memory or read from the file by offset.
#include "wadinfo/blocks.hpp"

#include <algorithm>
#include <cstdio>

namespace wadinfo {

BlockSource::BlockSource(const wdir::WadFile &file) {
    if (!file.DirInFile()) {
        const wdir::WadDir &dir = *file.Dir().Record();
        memory_ = {dir.dirp, static_cast<std::size_t>(dir.nentries > 0 ? dir.nentries : 0)};
        count_ = static_cast<std::uint32_t>(memory_.size());
        return;
    }
    fd_ = file.Stream() != nullptr ? fileno(file.Stream()) : -1;
    diroffset_ = static_cast<std::uint32_t>(file.Header().diroffset);
    count_ = fd_ >= 0 ? wdir::EntriesPresent(file.Header(), file.Size()) : 0;
}

BlockSource::Got BlockSource::Get(std::uint32_t k, std::size_t size,
                                  std::optional<wdir::PlacedEntries> &room) const {
    Got got;
    const auto first = static_cast<std::uint32_t>(k * size);
    const std::size_t want = std::min<std::size_t>(size, count_ - first);
    // The entry after the block comes with it: a listing that decides an entry by the next
    // one's name decides the block's last without waiting for the next block.
    const bool more = first + want < count_;
    got.block.first = first;
    if (fd_ < 0) {
        got.block.entries = memory_.subspan(first, want);
        got.block.next = more ? &memory_[first + want] : nullptr;
        return got;
    }
    const std::size_t asked = want + (more ? 1 : 0);
    // No larger than the blocks the directory has: a short one costs little memory.
    if (!room || room->Size() < asked) {
        room.emplace(diroffset_, asked);
    }
    const std::size_t read =
        wdir::ReadEntriesAt(fd_, diroffset_ + std::uint64_t{first} * wdir::kDirEntrySize,
                            room->Data(), asked, &got.error);
    got.whole = read >= want;
    got.block.entries = {room->Data(), std::min(read, want)};
    got.block.next = read > want ? room->Data() + want : nullptr;
    return got;
}

} // namespace wadinfo

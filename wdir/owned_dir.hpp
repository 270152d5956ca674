// Who holds a directory's entries: OwnedDir owns a growable one, DirView only looks at one
// (a WadFile's, which may be the file's own mapped pages) and can neither grow nor free it.
#pragma once

#include <cstdlib>
#include <span>
#include <utility>

#include "wdir/records.hpp"

namespace wdir {

// A directory and its owner: the WadDir record, filled through Record() by ReadDir,
// AddDirEntry or InsDirEntry, whose entry array is freed with it. Moved, never copied.
class OwnedDir {
public:
    OwnedDir() noexcept = default;
    // Takes over a record filled elsewhere (its dirp from the allocator those operations use).
    explicit OwnedDir(WadDir dir) noexcept : dir_(dir) {}
    ~OwnedDir() { std::free(dir_.dirp); }
    OwnedDir(OwnedDir &&other) noexcept : dir_(std::exchange(other.dir_, WadDir{})) {}
    OwnedDir &operator=(OwnedDir &&other) noexcept {
        if (this != &other) {
            std::free(dir_.dirp);
            dir_ = std::exchange(other.dir_, WadDir{});
        }
        return *this;
    }
    OwnedDir(const OwnedDir &) = delete;
    OwnedDir &operator=(const OwnedDir &) = delete;

    // The record, as the toolkit's C-style operations take it.
    WadDir *Record() noexcept { return &dir_; }
    const WadDir *Record() const noexcept { return &dir_; }
    // Hands the entries to a record that lives for the whole run; this is empty after.
    WadDir Release() noexcept { return std::exchange(dir_, WadDir{}); }

private:
    WadDir dir_{}; // empty, as InitDir makes it
};

// A directory looked at, not owned: valid while its owner keeps it as it is. The entries are
// const, and the record is given only const, to the operations that read a directory (IsIn,
// PrintDir, GetRanges): nothing through a view grows or frees it.
class DirView {
public:
    DirView() noexcept = default;
    explicit DirView(const WadDir &dir) noexcept : dir_(&dir) {}
    explicit DirView(const OwnedDir &dir) noexcept : dir_(dir.Record()) {}

    int Size() const noexcept { return dir_->nentries; }
    const DirEntry &operator[](int i) const noexcept { return dir_->dirp[i]; }
    std::span<const DirEntry> Entries() const noexcept {
        return {dir_->dirp, static_cast<std::size_t>(dir_->nentries)};
    }
    const DirEntry *begin() const noexcept { return dir_->dirp; }
    const DirEntry *end() const noexcept { return dir_->dirp + dir_->nentries; }
    const WadDir *Record() const noexcept { return dir_; }

private:
    static constexpr WadDir kEmpty{};
    const WadDir *dir_ = &kEmpty;
};

} // namespace wdir

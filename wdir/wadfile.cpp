// The WAD opener every tool uses: kind checks, lock, header and directory, one wording per fault.
#include "wdir/wadfile.hpp"
#include "global/global.hpp"
#include "subs/assert.hpp"
#include "subs/bytes.hpp"
#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "subs/strings.hpp"
#include "wdir/dirblocks.hpp"
#include "wdir/directory.hpp"
#include "wdir/magic.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wdir {

namespace {

// The line the assertion reports when a mapped directory cannot be copied to the heap.
constexpr int kAssertLineTakeDir = 251;

const char *KindWord(subs::OpenKind kind) {
    switch (kind) {
    case subs::kIsDirectory:
        return "a directory";
    case subs::kIsFifo:
        return "a FIFO";
    case subs::kIsCharDevice:
        return "a character device";
    case subs::kIsBlockDevice:
        return "a block device";
    case subs::kIsSocket:
        return "a socket";
    default:
        return "no regular file";
    }
}

} // namespace

WadFile::WadFile() = default;

WadFile::~WadFile() { Close(); }

subs::Problem WadFile::Refuse(OpenFailure failure, int status, const std::string &why) {
    failure_ = failure;
    why_ = why;
    return {status, shown_ + ": " + why};
}

subs::Problem WadFile::Open(const std::string &path, OpenMode mode, double lockWaitSeconds) {
    // A file replaced while this run waited for its lock (a rebuild renames a new board over
    // it) is no longer the one the name gives: the open starts over on the new one. A few
    // rounds, for a name that keeps changing under it.
    constexpr int kRounds = 8;
    for (int round = 1;; ++round) {
        const subs::Problem p = OpenOnce(path, mode, lockWaitSeconds);
        if (p.status != subs::kExitOk || st_ == nullptr || round == kRounds ||
            subs::NameLeadsTo(path.c_str(), st_) != 0) {
            return p;
        }
    }
}

subs::Problem WadFile::OpenForBlocks(const std::string &path) {
    blocks_ = true;
    const subs::Problem p = Open(path, OpenMode::kRead);
    blocks_ = false;
    return p;
}

subs::Problem WadFile::OpenOnce(const std::string &path, OpenMode mode, double lockWaitSeconds) {
    Close();
    shown_ = path;
    const bool update = mode == OpenMode::kUpdate;
    subs::OpenKind kind = subs::kOpenFailed;
    const int fd = subs::OpenRegularFile(path.c_str(), update, &kind);
    if (fd < 0) {
        if (kind == subs::kOpenFailed) {
            error_ = errno;
            return Refuse(OpenFailure::kOpen, subs::kExitFileError,
                          std::string(update ? "cannot open for update: " : "cannot open: ") +
                              std::strerror(error_));
        }
        return Refuse(OpenFailure::kNotRegular, subs::kExitFileError,
                      std::string("is ") + KindWord(kind) + ", not a WAD file");
    }
    st_ = fdopen(fd, update ? "r+b" : "rb");
    if (st_ == nullptr) {
        error_ = errno;
        subs::CloseFile(fd);
        return Refuse(OpenFailure::kOpen, subs::kExitFileError,
                      std::string("cannot open: ") + std::strerror(error_));
    }
    owned_ = true;
    // Every read is of a whole header, directory block or lump, and a deal writes a few hundred
    // short runs at their own offsets: a stream buffer would only make each seek read a block
    // around the next run before writing it.
    std::setvbuf(st_, nullptr, _IONBF, 0);
    // Before anything is read: a reader that waited must see what the deal before it wrote.
    const subs::LockResult locked =
        update ? subs::LockExclusive(st_, lockWaitSeconds) : subs::LockShared(st_, lockWaitSeconds);
    if (locked == subs::kBusy) {
        return Refuse(
            OpenFailure::kLock, subs::kExitFileError,
            subs::Format("another run holds the file; gave up after %g seconds", lockWaitSeconds));
    }
    // A reader on a file system without locks still reads: only a deal needs the lock to be
    // safe.
    if (locked == subs::kLockError && update) {
        error_ = errno;
        return Refuse(OpenFailure::kLock, subs::kExitFileError,
                      std::string("cannot lock: ") + std::strerror(error_));
    }
    return ReadStructure();
}

subs::Problem WadFile::ReadFrom(std::FILE *st, const std::string &shown) {
    Close();
    shown_ = shown;
    st_ = st;
    owned_ = false;
    return ReadStructure();
}

subs::Problem WadFile::ReadStructure() {
    size_ = subs::RegularFileSize(st_);
    // A file that is no WAD at all says so by its first bytes; a damaged WAD gets the finding.
    const auto damaged = [this](OpenFailure failure, const std::string &finding) {
        std::uint8_t first[4];
        std::size_t n = 0;
        std::clearerr(st_);
        if (fseeko(st_, 0, SEEK_SET) == 0) {
            n = std::fread(first, 1, sizeof first, st_);
        }
        const std::string notAWad = NotAWadText(first, n);
        return Refuse(failure, kExitDamagedWad, notAWad.empty() ? finding : notAWad);
    };
    errno = 0;
    std::clearerr(st_);
    if (ReadHeader(st_, &header_) != 0) {
        if (std::ferror(st_) != 0) {
            error_ = errno != 0 ? errno : EIO;
            return Refuse(OpenFailure::kRead, subs::kExitFileError,
                          std::string("cannot read: ") + std::strerror(error_));
        }
        return damaged(OpenFailure::kDamaged,
                       subs::Format("is too short for a WAD header (%lld bytes; a header has 12)",
                                    static_cast<long long>(size_ < 0 ? 0 : size_)));
    }
    // A directory past what the tools hold is refused before any of it is read; a claim
    // beyond the file's bytes is only the file's real entries, reported below as too short. A
    // stream of no known size is read as far as the limit, and then found short.
    if (size_ >= 0) {
        const auto size = static_cast<std::uint64_t>(size_);
        const auto diroffset = static_cast<std::uint32_t>(header_.diroffset);
        const std::uint64_t present = std::min<std::uint64_t>(
            header_.numentries, size > diroffset ? (size - diroffset) / kDirEntrySize : 0);
        if (present > kMostDirEntries) {
            return damaged(OpenFailure::kTooLarge,
                           subs::Format("its directory of %llu entries is larger than the "
                                        "%u the tools read",
                                        static_cast<unsigned long long>(present), kMostDirEntries));
        }
    }
    errno = 0;
    std::clearerr(st_);
    // Left in the file, the directory holds what the file's size leaves room for.
    dirInFile_ = blocks_ && size_ >= 0;
    const std::uint32_t read = dirInFile_ ? EntriesPresent(header_, size_) : 0;
    if (!dirInFile_ && !MapDirectory()) {
        ReadDir(&header_, dir_.Record(), st_);
    }
    if (std::ferror(st_) != 0) {
        error_ = errno != 0 ? errno : EIO;
        return Refuse(OpenFailure::kRead, subs::kExitFileError,
                      std::string("cannot read the directory: ") + std::strerror(error_));
    }
    const std::uint32_t entries = dirInFile_ ? read : static_cast<std::uint32_t>(Dir().Size());
    if (entries != header_.numentries) {
        return damaged(OpenFailure::kShortDir,
                       subs::Format("directory runs past the end of the file: the header claims %u "
                                    "entries at offset %u, the file of %lld bytes holds %d of them",
                                    header_.numentries,
                                    static_cast<std::uint32_t>(header_.diroffset),
                                    static_cast<long long>(size_), static_cast<int>(entries)));
    }
    return {};
}

namespace {

// Below this many entries reading is as fast as mapping: a board's directory is read as usual.
constexpr std::uint64_t kMapFromEntries = 16384;

struct Decode {
    DirEntry *entries;
    std::size_t count;
};

// The first entry whose name is not already in its stored form, or count when there is none;
// only for the usual case, no marker setting on a little-endian host, where the rest of an
// entry is stored as it is read.
std::size_t FirstToNormalise(const DirEntry *de, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t was = subs::Load64(de[i].name);
        if (word::BeforeNul(word::Upper(was)) != was) {
            return i;
        }
    }
    return count;
}

// Copying from a mapping to the heap, each name normalised on the way.
struct CopyOut {
    const subs::FileMapping *mapping;
    const DirEntry *from;
    DirEntry *to;
    std::size_t count;
};

void CopyDecoded(void *arg) {
    auto *c = static_cast<CopyOut *>(arg);
    // One pass: each entry read once from the mapping and stored once, decoded, a block at a
    // time, each block's mapped pages given back once copied: the directory is held once, not
    // once mapped and once copied.
    constexpr std::size_t kBlockEntries = (std::size_t{1} << 20) / sizeof(DirEntry);
    for (std::size_t done = 0; done < c->count; done += kBlockEntries) {
        const std::size_t end = std::min(c->count, done + kBlockEntries);
        for (std::size_t i = done; i < end; ++i) {
            const std::uint64_t fields = subs::Load64(&c->from[i]);
            const std::uint64_t name = subs::Load64(c->from[i].name);
            subs::Store64(&c->to[i], fields);
            subs::Store64(c->to[i].name, word::BeforeNul(word::Upper(name)));
        }
        subs::DropMappedFront(*c->mapping, end * sizeof(DirEntry));
    }
}

} // namespace

// A large directory costs most in the fresh pages a copy of it would need: the system clears
// each before it is filled. Mapped privately, the entries are the file's own cached pages, kept
// as they are when every name already is in its stored form. When some names are not, writing
// them in the mapping would copy each page on its own fault: then the directory is decoded
// into the heap instead, in large pages where the system has them, and the mapping let go.
bool WadFile::MapDirectory() {
    const auto diroffset = static_cast<std::uint32_t>(header_.diroffset);
    if (size_ < 0 || Dir().Size() != 0 || diroffset % alignof(DirEntry) != 0 ||
        static_cast<std::uint64_t>(size_) <= diroffset) {
        return false;
    }
    // The claim is only believed as far as the file's bytes reach, as ReadDir does.
    std::uint64_t count = (static_cast<std::uint64_t>(size_) - diroffset) / kDirEntrySize;
    if (count > header_.numentries) {
        count = header_.numentries;
    }
    if (count < kMapFromEntries || count > kMostDirEntries) {
        return false;
    }
    if (subs::MapFilePrivate(st_, diroffset, static_cast<std::size_t>(count) * kDirEntrySize,
                             &mapping_) != 0) {
        return false;
    }
    Decode decode{reinterpret_cast<DirEntry *>(mapping_.at), static_cast<std::size_t>(count)};
    const bool inPlaceOnly = global::SingleMarker != 0 || global::DoubleMarker != 0 ||
                             std::endian::native != std::endian::little;
    // A page the system cannot give (the file was cut short meanwhile, or the disk fails) is
    // left to the ordinary read, which reports it.
    if (inPlaceOnly) {
        if (subs::CatchBusErrors(
                [](void *arg) {
                    auto *d = static_cast<Decode *>(arg);
                    DecodeDirEntries(d->entries, d->count);
                },
                &decode) != 0) {
            subs::UnmapFile(&mapping_);
            return false;
        }
    } else {
        struct Scan {
            const Decode *decode;
            std::size_t first;
        } scan{&decode, 0};
        if (subs::CatchBusErrors(
                [](void *arg) {
                    auto *s = static_cast<Scan *>(arg);
                    s->first = FirstToNormalise(s->decode->entries, s->decode->count);
                },
                &scan) != 0) {
            subs::UnmapFile(&mapping_);
            return false;
        }
        if (scan.first < decode.count) {
            // Room as growing the directory would have made it, so that TakeDir hands it over.
            const std::size_t room = (decode.count + 255) / 256 * 256;
            auto *heap = static_cast<DirEntry *>(subs::Realloc(nullptr, room * sizeof(DirEntry)));
            if (heap == nullptr) {
                subs::UnmapFile(&mapping_);
                return false;
            }
            subs::AdviseLargeBlock(heap, room * sizeof(DirEntry));
            CopyOut copy{&mapping_, decode.entries, heap, decode.count};
            const int caught = subs::CatchBusErrors(CopyDecoded, &copy);
            subs::UnmapFile(&mapping_);
            if (caught != 0) {
                std::free(heap);
                return false;
            }
            dir_ = OwnedDir(WadDir{heap, static_cast<int>(count), static_cast<int>(room)});
            return true;
        }
    }
    mapped_ = WadDir{decode.entries, static_cast<int>(count), static_cast<int>(count)};
    // Cutting a file short takes even the copied pages of a mapping with it: while the entries
    // are the mapping's, that ends the run with a line that says so instead of a crash.
    subs::ExitOnBusError(shown_ + ": the file was cut short while it was read (another program "
                                  "is writing it); nothing was written");
    return true;
}

std::FILE *WadFile::TakeStream() {
    std::FILE *st = st_;
    st_ = nullptr;
    owned_ = false;
    return st;
}

WadDir WadFile::TakeDir() {
    if (mapping_.base == nullptr) {
        return dir_.Release();
    }
    // The caller may grow and free it: a heap copy, of the size growing would have reached.
    const std::size_t room = (static_cast<std::size_t>(mapped_.nentries) + 255) / 256 * 256;
    WadDir dir{static_cast<DirEntry *>(subs::Realloc(nullptr, room * sizeof(DirEntry))),
               mapped_.nentries, static_cast<int>(room)};
    if (dir.dirp == nullptr) {
        subs::AssertFail("wdir", kAssertLineTakeDir, "dir.dirp!=NULL");
    }
    // A block at a time, each block's mapped pages given back once copied: the directory is
    // held once, not once mapped and once on the heap.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::size_t bytes = static_cast<std::size_t>(mapped_.nentries) * sizeof(DirEntry);
    for (std::size_t done = 0; done < bytes; done += kBlock) {
        const std::size_t n = std::min(kBlock, bytes - done);
        std::memcpy(reinterpret_cast<std::uint8_t *>(dir.dirp) + done,
                    reinterpret_cast<const std::uint8_t *>(mapped_.dirp) + done, n);
        subs::DropMappedFront(mapping_, done + n);
    }
    subs::UnmapFile(&mapping_);
    subs::EndExitOnBusError();
    mapped_ = WadDir{};
    return dir;
}

void WadFile::Close() {
    if (st_ != nullptr && owned_) {
        std::fclose(st_);
    }
    st_ = nullptr;
    owned_ = false;
    if (mapping_.base != nullptr) {
        subs::UnmapFile(&mapping_);
        subs::EndExitOnBusError();
    }
    mapped_ = WadDir{};
    dir_ = OwnedDir();
    dirInFile_ = false;
    header_ = {};
    size_ = 0;
    failure_ = OpenFailure::kNone;
    why_.clear();
    error_ = 0;
}

} // namespace wdir

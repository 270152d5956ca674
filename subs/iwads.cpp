// Where a game's IWAD is looked for on Linux, the first one found, and what identifies one:
// shared by the tool that builds a board from an IWAD's textures and the one that starts a game
// on it, so a board records its IWAD in the form the player's side looks it up by.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "subs/iwads.hpp"
#include "subs/levels.hpp"
#include "subs/platform.hpp"

namespace subs {

namespace {

// Adds each non-empty entry of a ':'-separated list.
void AddEntries(const char *list, std::vector<std::string> &folders) {
    // The terminator takes the same branch as a ':', so the last entry is stored without code of
    // its own after the loop. "/a::/b:" gives "/a" and "/b"; an empty list gives nothing. The list
    // must not be null.
    std::string entry;
    for (const char *c = list;; ++c) {
        if (*c == ':' || *c == '\0') {
            if (!entry.empty()) {
                folders.push_back(entry);
            }
            entry.clear();
            if (*c == '\0') {
                return;
            }
        } else {
            entry.push_back(*c);
        }
    }
}

// The MD5 message digest, streamed: what md5sum prints, which is how Doom IWADs are told apart.
class Md5 {
public:
    // Input may come in pieces of any size, since bytes gather in block_ and are mixed in only
    // when 64 are there. With 60 bytes held and 10 arriving, 4 complete the block and 6 stay for
    // the next call, so used_ is below 64 whenever this returns.
    void Update(const std::uint8_t *data, std::size_t n) {
        length_ += n;
        while (n > 0) {
            const std::size_t take = std::min(n, sizeof block_ - used_);
            std::memcpy(block_ + used_, data, take);
            used_ += take;
            data += take;
            n -= take;
            if (used_ == sizeof block_) {
                Transform(block_);
                used_ = 0;
            }
        }
    }
    // Finishes the digest by feeding the padding through Update, which changes the state, so an
    // object serves one message and one call of Hex.
    std::string Hex() {
        // Taken before padding, because the Update calls below add to length_ as well.
        const std::uint64_t bits = length_ * 8;
        static const std::uint8_t kPad[64] = {0x80};
        // Pads until 56 bytes of a block are used, leaving 8 for the length. At least the 0x80
        // byte must go in: 55 bytes held take 1 byte of padding, 56 take 64 and run into another
        // block, so kPad is long enough for every case.
        Update(kPad, used_ < 56 ? 56 - used_ : 120 - used_);
        std::uint8_t tail[8];
        for (int i = 0; i < 8; ++i) {
            tail[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        // These 8 bytes, lowest first, fill the block exactly, so this call runs the last
        // Transform and state_ is final.
        Update(tail, 8);
        std::string hex;
        for (const std::uint32_t word : state_) {
            for (int i = 0; i < 4; ++i) {
                // Each word is printed from its lowest byte up: 0x67452301 would come out as
                // "01234567".
                const unsigned byte = (word >> (8 * i)) & 0xFF;
                hex.push_back("0123456789abcdef"[byte >> 4]);
                hex.push_back("0123456789abcdef"[byte & 15]);
            }
        }
        return hex;
    }

private:
    // s must lie in 1..31, as a shift by 32 is undefined; the kShift values run from 4 to 23.
    static std::uint32_t Rotate(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

    void Transform(const std::uint8_t *block) {
        static const std::uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
            0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
            0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
            0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
            0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
            0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
            0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
            0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
            0xeb86d391};
        static const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            // Built byte by byte, so the result depends on neither the host's byte order nor the
            // block's alignment. The casts come before the shifts because a byte promoted to int
            // could overflow when shifted by 24.
            m[i] = static_cast<std::uint32_t>(block[4 * i]) |
                   static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(block[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
        }
        std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        // One step of a round: the four words rotate, the new one mixes in f and a message word.
        const auto step = [&](std::uint32_t f, int i, int g) {
            // The argument f was computed from the old b, c and d before this body runs. From here
            // the order matters: d is saved first, and b is copied to c before it changes.
            const std::uint32_t next = d;
            d = c;
            c = b;
            b = b + Rotate(a + f + kSine[i] + m[g], kShift[i]);
            a = next;
        };
        // The four rounds as loops of their own, so each unrolls without a branch per step.
        for (int i = 0; i < 16; ++i) {
            step((b & c) | (~b & d), i, i);
        }
        for (int i = 16; i < 32; ++i) {
            // The odd multiplier makes the index visit each of the 16 message words once per
            // round: here 1, 6, 11 and so on, in the next round 5, 8, 11, in the last 0, 7, 14.
            step((d & b) | (~d & c), i, (5 * i + 1) & 15);
        }
        for (int i = 32; i < 48; ++i) {
            step(b ^ c ^ d, i, (3 * i + 5) & 15);
        }
        for (int i = 48; i < 64; ++i) {
            step(c ^ (b | ~d), i, (7 * i) & 15);
        }
        // Added to the earlier state rather than stored over it, which chains each block to all
        // those before it.
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint8_t block_[64] = {};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

// Despite the name, upper = true gives upper case. The casts to unsigned char are needed because
// the character functions are undefined for negative values other than EOF.
std::string Lowered(std::string s, bool upper) {
    for (char &c : s) {
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

// The order is the search precedence, and a folder named twice stays twice. doomwaddir is one
// folder, never split at ':'. A standard of ":" is not empty, so it leaves out the built-in
// folders while adding none.
std::vector<std::string> IwadFolders(const char *doomwaddir, const char *doomwadpath,
                                     const char *standard) {
    std::vector<std::string> folders;
    if (doomwaddir != nullptr && *doomwaddir != '\0') {
        folders.emplace_back(doomwaddir);
    }
    if (doomwadpath != nullptr) {
        AddEntries(doomwadpath, folders);
    }
    if (standard != nullptr && *standard != '\0') {
        AddEntries(standard, folders);
    } else {
        // Where Debian's packages and hand installs put IWADs, as Doom engines on Linux search.
        for (const char *f : kStandardIwadFolders) {
            folders.emplace_back(f);
        }
    }
    return folders;
}

std::vector<std::string> IwadFoldersFromEnvironment() {
    // An unset variable comes back as null, which IwadFolders treats as absent.
    return IwadFolders(std::getenv("DOOMWADDIR"), std::getenv("DOOMWADPATH"),
                       std::getenv("GRIMLOFT_IWAD_FOLDERS"));
}

int IsIwadAt(const char *path) {
    OpenKind kind = kOpenFailed;
    const int fd = OpenRegularFile(path, false, &kind);
    if (fd < 0) {
        return 0;
    }
    char magic[4] = {};
    // A file shorter than four bytes fails the count. magic has no terminator, hence memcmp.
    const bool iwad = read(fd, magic, 4) == 4 && std::memcmp(magic, "IWAD", 4) == 0;
    CloseFile(fd);
    return iwad ? 1 : 0;
}

IwadGame GameOfMap(const std::string &map) {
    return IsD1Map(map.c_str()) != 0 ? kDoom1Iwad : kDoom2Iwad;
}

std::vector<std::string> IwadNamesOf(IwadGame game) {
    if (game == kDoom1Iwad) {
        return {"doom.wad", "freedoom1.wad"};
    }
    return {"doom2.wad", "freedoom2.wad"};
}

std::string IwadNameList(IwadGame game) {
    const std::vector<std::string> names = IwadNamesOf(game);
    return names[0] + " or " + names[1];
}

// Folders are the outer loop, so an earlier folder wins over a preferred name: FREEDOOM2.WAD in
// the first folder is returned before doom2.wad in the second. Mixed case such as Doom2.wad is not
// tried.
std::string FindIwad(const std::vector<std::string> &folders, IwadGame game) {
    std::vector<std::string> spellings;
    for (const std::string &name : IwadNamesOf(game)) {
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        spellings.push_back(name);
        spellings.push_back(upper);
    }
    for (const std::string &folder : folders) {
        for (const std::string &name : spellings) {
            const std::string path = folder + "/" + name;
            if (IsIwadAt(path.c_str()) != 0) {
                return path;
            }
        }
    }
    return "";
}

std::vector<std::string> IwadsNamed(const std::string &name,
                                    const std::vector<std::string> &folders) {
    std::vector<std::string> found;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return found;
    }
    std::vector<std::string> spellings = {name};
    for (const bool upper : {false, true}) {
        const std::string other = Lowered(name, upper);
        // Keeps a spelling from being tried, and its file reported, twice: "Doom2.wad" gives three
        // spellings, "doom2.wad" two, and a name without letters one.
        if (other != spellings.front() && (spellings.size() < 2 || other != spellings[1])) {
            spellings.push_back(other);
        }
    }
    for (const std::string &folder : folders) {
        for (const std::string &spelling : spellings) {
            const std::string path = folder + "/" + spelling;
            if (IsIwadAt(path.c_str()) != 0) {
                found.push_back(path);
            }
        }
    }
    return found;
}

namespace {

// The identity of the file open as fd, read from its start whatever its position.
bool IdentifyOpenFile(int fd, const std::string &path, IwadIdentity &identity) {
    // identity is written only after the whole file has been read, so a failure leaves it as it
    // was.
    Md5 md5;
    std::int64_t size = 0;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        // size doubles as the read offset. pread leaves the descriptor's position alone, and a
        // short read just continues from where it ended.
        const ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(size));
        if (n < 0 && errno == EINTR) {
            // An interrupted read has not advanced size, so the same offset is read again.
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        md5.Update(buffer.data(), static_cast<std::size_t>(n));
        size += n;
    }
    const std::size_t slash = path.rfind('/');
    identity.name = slash == std::string::npos ? path : path.substr(slash + 1);
    // This is the count of bytes digested, not a separate query, so size and md5 describe the same
    // content.
    identity.size = size;
    identity.md5 = md5.Hex();
    return true;
}

} // namespace

bool IdentifyIwad(const std::string &path, IwadIdentity &identity) {
    OpenKind kind = kOpenFailed;
    const int fd = OpenRegularFile(path.c_str(), false, &kind);
    if (fd < 0) {
        return false;
    }
    const bool read = IdentifyOpenFile(fd, path, identity);
    CloseFile(fd);
    return read;
}

// Reads through the descriptor, past the stream's own buffer, so output still buffered in st must
// be flushed first to be counted. A null st gives false.
bool IdentifyIwad(std::FILE *st, const std::string &path, IwadIdentity &identity) {
    return st != nullptr && IdentifyOpenFile(fileno(st), path, identity);
}

bool MatchesIwad(const std::string &path, const IwadIdentity &identity) {
    // With either part unknown the answer is true without opening path, so the caller must have
    // picked path by name already.
    if (identity.size < 0 || identity.md5.empty()) {
        return true;
    }
    // The size first: a file of another size is another IWAD, and is not read.
    IwadIdentity found;
    // The size is compared again after reading, in case the file changed since the first check.
    // The name is not compared, so a renamed copy still matches.
    return FileSizeAt(path.c_str()) == identity.size && IdentifyIwad(path, found) &&
           found.size == identity.size && found.md5 == identity.md5;
}

} // namespace subs

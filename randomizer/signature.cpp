// What a board's signature lump records: its text, read once for every question asked of it, and
// the count panel, which sidedef shows the game's count.
#include <cstdio>
#include <string>

#include "randomizer/board_format.hpp"
#include "randomizer/signature.hpp"
#include "subs/platform.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"

namespace randomizer {

namespace {

// A signature lump holds a few short lines; anything much longer is not one mkgrimloft wrote.
constexpr std::int64_t kMaxSignatureText = 8192;

} // namespace

std::string SignatureLumpText(std::FILE *st, const wdir::WadDir &dir) {
    const int entry = wdir::IsIn(kSignatureLump, &dir);
    if (entry < 0 || st == nullptr) {
        return "";
    }
    const std::int64_t size = subs::RegularFileSize(st);
    const std::int64_t at = static_cast<std::uint32_t>(dir.dirp[entry].offset);
    const std::int64_t length = dir.dirp[entry].length;
    if (size < 0 || length <= 0 || length > kMaxSignatureText || at + length > size ||
        fseeko(st, static_cast<off_t>(at), SEEK_SET) != 0) {
        return "";
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    if (std::fread(text.data(), 1, text.size(), st) != text.size() ||
        text.rfind(kBoardSignature, 0) != 0) {
        return "";
    }
    return text;
}

int RecordedCountPanel(std::FILE *st, const wdir::WadDir &dir, const std::string &map) {
    const std::string text = SignatureLumpText(st, dir);
    const std::string key = std::string(kCountPanelKey) + map + " ";
    // Only a whole line counts: the key at the start of one, the number up to its end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        ++at;
        if (text.compare(at, key.size(), key) != 0) {
            continue;
        }
        const std::size_t end = text.find('\n', at);
        const std::string number =
            text.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size());
        // Sidedefs are indexed by 16-bit fields: 0 to 32767, in decimal digits alone.
        if (end == std::string::npos || number.empty() || number.size() > 5 ||
            number.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(number) > 32767) {
            return kDamagedCountPanel;
        }
        return static_cast<int>(std::stol(number));
    }
    return -1;
}

} // namespace randomizer

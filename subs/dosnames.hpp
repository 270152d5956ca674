// DOS name translation: brackets and backslashes to and from DOS file-name characters.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

namespace subs {

// Writes src to dst with '[', '\\' and ']' replaced by '@', '#' and '$', terminated; dst holds
// strlen(src) + 1 characters and may be src itself.
void DOSTranslate(const char *src, char *dst);
// The reverse of DOSTranslate: '@', '#' and '$' become '[', '\\' and ']'. dst may be src.
void DOSUnTranslate(const char *src, char *dst);

} // namespace subs

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formulary {

// Messages about a scene quote its keys, names and ids, and every tool prints them to a
// terminal. So that a scene can neither drive that terminal (retitle it, write to the
// clipboard, move the cursor) nor reorder what it shows, quoted input shows as escapes its
// control characters (C0, DEL and C1: "\x1b", "\u009b"), the characters that reorder text
// (bidirectional marks, embeddings, overrides and isolates: "\u202e") and the line and
// paragraph separators. A backslash is doubled, so that no input passes for an escape, and
// a byte that is not UTF-8 shows as "\xe9".
std::string escaped(std::string_view text);

// How much of a long value a message quotes, so that a scene of long keys cannot make its
// messages larger than the scene.
inline constexpr std::size_t excerpt_bytes = 64;

// `input` escaped; when longer than `most` bytes, only its first bytes (whole characters)
// and "... (N bytes)".
std::string excerpt(std::string_view input, std::size_t most = excerpt_bytes);

// For a parser's message, which quotes the text it read: escaped, but with its backslashes
// kept, since they are the message's own ("must be escaped to \u000A"); when longer than
// `most` bytes, its start and its end with " ... " between them, since its reason opens it
// and the last token read, where the problem is, closes it.
std::string excerpt_ends(std::string_view text, std::size_t most);

}  // namespace formulary

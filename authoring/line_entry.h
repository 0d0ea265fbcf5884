// The body of a new page, typed line by line into the work file: a small
// line editor whose echo runs one key behind, with word wrap at 80 columns
// and the words "/q" (on to the options) and "/a" (abandon) that end it.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "store/work_file.h"

namespace vak {

inline constexpr size_t kPageWidth = 80;
// A room holds at most 100 lines for the door's nodes: 4 header lines and
// 10 options of 3 lines leave 66 for the body of a new page.
inline constexpr int kMaxNewPageBodyLines = 66;

enum class PageEnd { kOptions, kAbandon };

// Reads body lines into the work file until "/q" or "/a", or until the
// body is full, which goes on as "/q" would; the last line of a full body
// is kept whole instead of wrapping.
PageEnd EnterPageLines(Console& console, WorkFile& work);

// Reads one line after the carried word, which it first writes at the
// cursor and which cannot be erased. Gives the carried word and the typed
// part together.
std::string ReadPageLine(Console& console, std::string_view carried);

// A full line (80 characters) is cut after its last blank and redrawn; the
// rest is the carried word, given back. A line without a blank stays
// whole. Any other line is left alone.
std::string WrapPageLine(Console& console, std::string& line);

}  // namespace vak

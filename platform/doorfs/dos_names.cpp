/*
 * Compares, splits and matches DOS names as plain text, folding case one byte at a time. A
 * wildcard match cuts both name and pattern at the last dot and compares the two halves
 * separately, so a '*' in the base never reaches into the extension.
 */
#include "platform/doorfs/dos_names.h"

#include <cctype>

namespace vak {

namespace {

// The cast matters: toupper is undefined for negative values other than EOF, which a signed char
// above 127 would give.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Splits a name at its last dot into base and extension.
void SplitExtension(std::string_view name, std::string_view& base, std::string_view& ext) {
  size_t dot = name.rfind('.');
  // No dot means an empty extension, so "README" matches both "*.*" and "*.".
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

bool MatchesComponent(std::string_view text, std::string_view pattern) {
  size_t i = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    char pc = pattern[p];
    // Whatever follows the '*' in this half is ignored: "A*B" matches "AXC".
    if (pc == '*') return true;
    if (pc == '?') {
      if (i < text.size()) ++i;
      continue;
    }
    if (i >= text.size() || Upper(text[i]) != Upper(pc)) return false;
    ++i;
  }
  return i == text.size();
}

}  // namespace

std::string UpperCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = Upper(c);
  return out;
}

std::string LowerCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = Lower(c);
  return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::vector<std::string> SplitDosPath(std::string_view path) {
  // The limit covers the whole path, not each part, and applies before splitting.
  if (path.size() > kMaxDosNameLength) path = path.substr(0, kMaxDosNameLength);
  std::vector<std::string> parts;
  std::string current;
  auto flush = [&] {
    while (!current.empty() && current.back() == ' ') current.pop_back();
    // Empty parts are dropped, so "\PACK\\X.PAK " gives just "PACK" and "X.PAK".
    if (!current.empty()) parts.push_back(current);
    current.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return parts;
}

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (name.empty() || name.front() == '.') return false;
  std::string_view nameBase, nameExt, patternBase, patternExt;
  SplitExtension(name, nameBase, nameExt);
  SplitExtension(pattern, patternBase, patternExt);
  return MatchesComponent(nameBase, patternBase) && MatchesComponent(nameExt, patternExt);
}

}  // namespace vak

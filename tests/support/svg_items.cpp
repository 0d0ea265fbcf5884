/*
 * Picks a Graphviz SVG apart with regular expressions, without parsing it as XML. SvgItems finds
 * the opening tag of each node, edge or cluster group and reads classes, text and link from there
 * up to the next such tag. Those three pass through Decoded; the id is kept as it is written.
 */
#include "tests/support/svg_items.h"

#include <regex>
#include <sstream>

#include "text/utf8.h"

namespace vak::test {

namespace {

// Replaces entities in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again.
std::string Decoded(std::string text) {
  static const std::regex kEntity("&(#(\\d+)|amp|lt|gt|quot|apos);");
  std::string out;
  std::sregex_iterator it(text.begin(), text.end(), kEntity), end;
  size_t last = 0;
  for (; it != end; ++it) {
    out += text.substr(last, static_cast<size_t>(it->position()) - last);
    std::string name = (*it)[1];
    if ((*it)[2].matched) {
      // Graphviz keeps a run of blanks as blanks and no-break spaces.
      char32_t code = static_cast<char32_t>(std::stol((*it)[2]));
      AppendUtf8(out, code == 0xA0 ? U' ' : code);
    } else {
      out += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : name == "quot" ? "\"" : "'";
    }
    last = static_cast<size_t>(it->position() + it->length());
  }
  return out + text.substr(last);
}

}  // namespace

std::map<std::string, SvgItem> SvgItems(const std::string& svg) {
  std::map<std::string, SvgItem> items;
  static const std::regex kGroup("<g id=\"([^\"]+)\" class=\"(node|edge|cluster)([^\"]*)\">");
  static const std::regex kText("<text[^>]*>([^<]*)</text>");
  static const std::regex kLink("xlink:href=\"([^\"]*)\"");
  std::sregex_iterator it(svg.begin(), svg.end(), kGroup), end;
  for (; it != end; ++it) {
    size_t start = static_cast<size_t>(it->position() + it->length());
    auto next = std::next(it);
    // The last group has no successor and runs to the end of the SVG.
    size_t stop = next == end ? svg.size() : static_cast<size_t>(next->position());
    std::string body = svg.substr(start, stop - start);
    SvgItem item;
    // Holds what follows the group's kind: class="node a b" gives a and b, without node.
    std::istringstream classes(Decoded((*it)[3]));
    for (std::string name; classes >> name;) item.classes.insert(name);
    std::sregex_iterator text(body.begin(), body.end(), kText);
    for (; text != end; ++text) item.text += (item.text.empty() ? "" : "\n") + Decoded((*text)[1]);
    std::smatch link;
    if (std::regex_search(body, link, kLink)) item.link = Decoded(link[1]);
    // Should an id occur twice, the later group replaces the earlier.
    items[(*it)[1]] = item;
  }
  return items;
}

}  // namespace vak::test

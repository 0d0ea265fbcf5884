// The parts of a Graphviz SVG the map tests look at: each node and edge
// group by its id, with its classes and its text, entities decoded.
#pragma once

#include <map>
#include <set>
#include <string>

namespace vak::test {

struct SvgItem {
  std::set<std::string> classes;
  std::string text;  // every <text> of the group, joined by newlines
  std::string link;  // the xlink:href of the group, if any
};

// Items by id ("room12", "option1_3", "missing40", ...).
std::map<std::string, SvgItem> SvgItems(const std::string& svg);

}  // namespace vak::test

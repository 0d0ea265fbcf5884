/*
 * Derives a node's file names from its number and creates its work file.
 */
#include "store/work_file.h"

#include <cstdio>

#include "text/number_rule.h"

namespace vak {

std::string WorkFileName(int16_t node) {
  return "WORK" + FormatInteger(node) + ".VAK";
}

std::string KeptPageName(int16_t node, int k) {
  char extension[8];
  // The remainder caps k at three digits: 7 gives ".007".
  std::snprintf(extension, sizeof extension, ".%03d", k % 1000);
  return "WORK" + FormatInteger(node) + extension;
}

// name_ must stay declared before file_, which is built from it.
WorkFile::WorkFile(const DoorDir& door, int16_t node)
    : name_(WorkFileName(node)), file_(door, name_) {}

}  // namespace vak

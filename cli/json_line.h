// One JSON object a line, for the commands' --json output.
#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

namespace vak {

// Invalid UTF-8 in a file name or a room's line becomes U+FFFD instead
// of stopping the report.
inline void WriteJsonLine(std::ostream& out, const nlohmann::ordered_json& object) {
  out << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace vak

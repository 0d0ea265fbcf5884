/*
 * Turns the text of a number argument into an int within its bounds, or throws UsageError. An
 * option added here does this while the command line is parsed, so its taker receives only numbers
 * in range.
 */
#include "cli/number_argument.h"

#include "cli/diagnostic.h"
#include "cli/usage_error.h"
#include "text/number_rule.h"

namespace vak {

int ReadNumberArgument(std::string_view text, const NumberArgument& argument) {
  std::optional<int32_t> value = ParseDecimal(text);
  if (value && *value >= argument.low && *value <= argument.high) return *value;
  throw UsageError(std::string(argument.name) + " must be " + std::string(argument.what) +
                   " from " + std::to_string(argument.low) + " to " +
                   std::to_string(argument.high) + ", not '" + Printable(text) + "'");
}

// The lambda copies argument, but name and what are views: their text must outlive the parse, as
// literals do.
CLI::Option* AddNumberOption(CLI::App& command, const std::string& names,
                             const NumberArgument& argument, std::function<void(int)> take,
                             const std::string& description) {
  return command
      .add_option_function<std::string>(
          names,
          [argument, take = std::move(take)](const std::string& text) {
            take(ReadNumberArgument(text, argument));
          },
          description);
}

}  // namespace vak

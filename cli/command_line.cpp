#include "cli/command_line.h"

#include <filesystem>
#include <system_error>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/exit_status.h"
#include "cli/usage_error.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_names.h"
#include "store/room_count.h"
#include "vakedit_version.h"

namespace vak {

namespace {

constexpr const char* kStatusesFooter =
    "Exit statuses of the commands: 0 done, 1 something found or refused (check\n"
    "findings, a claim held, the lock held by another copy), 2 a usage error (an\n"
    "unknown option or command, a missing or unreadable door directory, a folder\n"
    "without VAK.DAT), 3 an operation failed (nothing was lost).\n"
    "Without a command vakedit runs its screens, in DIR when given, and exits\n"
    "with 0 after Q, a DOS run-time error code after an error report, or 255\n"
    "after a break. In the screens' room browser, F finds the rooms in which a\n"
    "text stands, lists them and goes to the one chosen (B leads back).";

// The help's option column shows an option's names and the word for its
// value, nothing more: how options go together is said in their
// descriptions, in words.
class PlainFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_positional() || option->get_option_text().empty()) return "";
    return " " + option->get_option_text();
  }
};

// The root app: the shared options, no command required.
void AddSharedOptions(CLI::App& app, CliContext& context) {
  app.set_help_flag("-h,--help", "Show this help (or `help COMMAND` for one command's) and exit");
  app.set_version_flag("--version", "vakedit " + std::string(kVakeditVersion),
                       "Show the program's version and exit");
  app.add_option("-C,--door", context.doorPath, "Work in the door directory DIR")
      ->option_text("DIR");
  app.add_flag("-q,--quiet", context.quiet, "No progress output");
  app.require_subcommand(0, 1);
  app.allow_extras();
  app.fallthrough();
  app.footer(kStatusesFooter);
  app.formatter(std::make_shared<PlainFormatter>());
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
}

// What an argument no option or command took is called in the refusal.
std::string_view ExtraKind(const std::string& extra, const CLI::App* command) {
  // A lone "-" is too short to be an option and is named as an argument or a command.
  if (extra.size() > 1 && extra[0] == '-') return "unknown option";
  return command != nullptr ? "unexpected argument" : "unknown command";
}

// The first argument no option or command took, named in one line.
bool RefuseExtras(const CLI::App& app, const CLI::App* command, std::ostream& err) {
  std::vector<std::string> extras = app.remaining();
  if (command != nullptr && extras.empty()) extras = command->remaining();
  if (extras.empty()) return false;
  const std::string& extra = extras.front();
  err << UsageLine(command != nullptr ? command->get_name() : "",
                   std::string(ExtraKind(extra, command)) + " '" + Printable(extra) + "'")
      << "\n";
  return true;
}

// The library's refusal of a line in vakedit's words, where it has words
// of its own for it ("--door: 1 required TEXT missing").
std::string ParseErrorWords(const CLI::ParseError& error) {
  std::string said = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string name = said.substr(0, said.find(':'));
    if (said.ends_with(" missing")) return name + " needs a value";
    if (said.find("At Most") != std::string::npos) return name + " is given more than once";
  }
  // A switch given a value: "Could not convert: --json = x".
  constexpr std::string_view kConvert = "Could not convert: ";
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && said.starts_with(kConvert) &&
      said.find(" = ") != std::string::npos) {
    const size_t equals = said.find(" = ");
    return said.substr(kConvert.size(), equals - kConvert.size()) + " takes no value, not '" +
           Printable(said.substr(equals + 3)) + "'";
  }
  // "--rooms-only excludes --json".
  constexpr std::string_view kExcludes = " excludes ";
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr &&
      said.find(kExcludes) != std::string::npos) {
    const size_t at = said.find(kExcludes);
    return said.substr(0, at) + " does not go with " + said.substr(at + kExcludes.size());
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && said.ends_with(" is required"))
    return said.substr(0, said.size() - 12) + " is missing";
  return said;
}

// The command whose options were being read when the line was refused.
std::string CommandBeingRead(const std::vector<Command>& commands) {
  for (const Command& command : commands)
    if (command.app->parsed()) return command.app->get_name();
  return "";
}

// A door directory that cannot be listed is a usage error: nothing in it
// could be read.
bool RefuseDoorDirectory(const std::string& path, std::ostream& err) {
  std::error_code error;
  std::filesystem::directory_iterator listing(path, error);
  if (!error) return false;
  err << FileDiagnosticLine(path, "open the door directory", Errno(error.value())) << "\n";
  return true;
}

// A folder without a count file is no door: a command pointed at one by
// mistake (-C /, a cron line's typo) must leave it as it found it, so this
// is found before any lock or folder is made there.
bool RefuseFolderWithoutDoor(const std::string& path, std::ostream& err) {
  if (DoorDir(path).Resolve(kRoomCountFileName)) return false;
  err << DiagnosticLine(path + " is no door: it holds no count file (" +
                        UpperCase(kRoomCountFileName) + "); nothing was changed")
      << "\n";
  return true;
}

}  // namespace

CommandLineOutcome RunCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, bool errIsTerminal, bool outIsTerminal,
                                  std::istream& in) {
  CliContext context{.errIsTerminal = errIsTerminal,
                     .outIsTerminal = outIsTerminal,
                     .out = out,
                     .err = err,
                     .in = in};
  CLI::App app("vakedit: the sysop's maintenance program for the door's adventure.", "vakedit");
  AddSharedOptions(app, context);
  std::vector<Command> commands = AddCommands(app);
  for (const Command& command : commands) command.app->group("Commands");

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {.status = exit_status::kSuccess};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    return {.status = exit_status::kSuccess};
  } catch (const CLI::ParseError& error) {
    err << UsageLine(CommandBeingRead(commands), ParseErrorWords(error)) << "\n";
    return {.status = exit_status::kUsage};
  } catch (const UsageError& error) {
    err << UsageLine(CommandBeingRead(commands), error.what()) << "\n";
    return {.status = exit_status::kUsage};
  }

  const Command* chosen = nullptr;
  for (const Command& command : commands) {
    if (command.app->parsed()) chosen = &command;
  }
  if (RefuseExtras(app, chosen ? chosen->app : nullptr, err)) return {.status = exit_status::kUsage};
  if ((chosen == nullptr || chosen->needs.place != DoorPlace::kNone) &&
      RefuseDoorDirectory(context.doorPath, err))
    return {.status = exit_status::kUsage};
  if (chosen == nullptr) return {.interactive = true, .doorPath = context.doorPath};
  if (chosen->needs.place == DoorPlace::kDoor && RefuseFolderWithoutDoor(context.doorPath, err))
    return {.status = exit_status::kUsage};
  return {.status = RunCommand(*chosen, context)};
}

}  // namespace vak

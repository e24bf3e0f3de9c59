#include "app/store_command.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "core/keys.h"
#include "core/log.h"
#include "core/sqlite_store.h"

namespace ls {

namespace {

constexpr int kExitFailed = 1;  // key missing, or the save could not be written
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: lanesplit store list\n"
    "       lanesplit store get KEY\n"
    "       lanesplit store set KEY int|float|string VALUE\n";

std::string FormatFloat(float value) {
    // Shortest text that reads back as the same float.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string FormatValue(const StoreValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return FormatFloat(*f);
    return std::get<std::string>(value);
}

// Keeps one entry per line and three fields per entry whatever a string holds.
std::string EscapeField(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string_view KeyTypeName(keys::KeyType type) {
    switch (type) {
        case keys::KeyType::Int:
            return "int";
        case keys::KeyType::Float:
            return "float";
        default:
            return "string";
    }
}

// Parses `text` as the named type into `value`; otherwise returns the reason it is not one.
std::optional<std::string> ParseValue(std::string_view type, std::string_view text, StoreValue& value) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (type == "int") {
        int32_t number = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, number);
        if (ec == std::errc::result_out_of_range) return quoted + " is out of range for a 32-bit int";
        if (ec != std::errc{} || ptr != end) return quoted + " is not an int";
        value = number;
        return std::nullopt;
    }
    if (type == "float") {
        float number = 0.0f;
        const auto [ptr, ec] = std::from_chars(begin, end, number);
        if (ec == std::errc::result_out_of_range) return quoted + " is out of range for a float";
        if (ec != std::errc{} || ptr != end || !std::isfinite(number)) return quoted + " is not a finite float";
        value = number;
        return std::nullopt;
    }
    if (type == "string") {
        value = std::string(text);
        return std::nullopt;
    }
    return "unknown type \"" + std::string(type) + "\" (int, float or string)";
}

int Usage(std::ostream& err, std::string_view problem) {
    err << "lanesplit store: " << problem << '\n' << kUsage;
    return kExitUsage;
}

int Run(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
        std::ostream& out, std::ostream& err) {
    if (args.size() < 2) return Usage(err, "missing subcommand");
    const std::string& command = args[1];
    const size_t wanted = command == "list" ? 2 : command == "get" ? 3 : command == "set" ? 5 : 0;
    if (wanted == 0) return Usage(err, "unknown subcommand \"" + command + "\"");
    if (args.size() != wanted) return Usage(err, "wrong number of arguments to " + command);

    StoreValue newValue;
    if (command == "set") {
        const std::string& key = args[2];
        if (key.empty()) return Usage(err, "empty key");
        if (const auto problem = ParseValue(args[3], args[4], newValue)) return Usage(err, *problem);
        // The game reads a key of another type as its default, which would quietly undo the
        // player's progress.
        const auto known = keys::TypeOfKey(key);
        if (known && KeyTypeName(*known) != StoreTypeName(newValue)) {
            return Usage(err, "\"" + key + "\" is stored as " + std::string(KeyTypeName(*known)) +
                                  " in the game, not as " + args[3]);
        }
    }

    Log log;
    // The store's error lines go to the command's error stream; its debug lines are noise here.
    log.AddSink(std::make_shared<StreamSink>(err, "error: "));
    // Asked before the open, which may leave a file behind where there was none.
    std::error_code ec;
    const bool hadSave = std::filesystem::exists(dataDir / "save" / "game.db", ec);
    auto store = SqliteStore::Open(dataDir, log);

    if (store->InUse()) {
        err << "lanesplit store: the save at " << store->Path().string() << " is in use by a running game\n";
        return kExitUsage;
    }
    // Without a save, one that cannot be made is none to read (the store itself would go on in
    // memory and make it at a later write, which `set` tries).
    if (!store->Loaded() || (!hadSave && !store->IsPersistent() && command != "set")) {
        if (hadSave)
            err << "lanesplit store: cannot read the save at " << store->Path().string() << '\n';
        else
            err << "lanesplit store: there is no save at " << store->Path().string() << ", and none can be made there\n";
        return kExitFailed;
    }
    if (command == "list") {
        for (const auto& entry : store->List()) {
            out << EscapeField(entry.key) << '\t' << StoreTypeName(entry.value) << '\t'
                << EscapeField(FormatValue(entry.value)) << '\n';
        }
        return 0;
    }
    if (command == "get") {
        const auto value = store->Find(args[2]);
        if (!value) {
            err << "lanesplit store: no key \"" << args[2] << "\" in " << store->Path().string()
                << '\n';
            return kExitFailed;
        }
        out << FormatValue(*value) << '\n';
        return 0;
    }
    const std::string& key = args[2];
    if (const auto* i = std::get_if<int32_t>(&newValue)) {
        store->SetInt(key, *i);
    } else if (const auto* f = std::get_if<float>(&newValue)) {
        store->SetFloat(key, *f);
    } else {
        store->SetString(key, std::get<std::string>(newValue));
    }
    if (!store->Flush()) {
        err << "lanesplit store: \"" << key << "\" was not saved to " << store->Path().string()
            << '\n';
        return kExitFailed;
    }
    return 0;
}

}  // namespace

int RunStoreCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err) {
    try {
        return Run(args, dataDir, out, err);
    } catch (const std::exception& e) {
        err << "lanesplit store: " << e.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace ls

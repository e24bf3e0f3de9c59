#include "play/script_file.h"

#include <fstream>
#include <sstream>

namespace ls::play {

std::optional<std::vector<ScriptCommand>> LoadScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto commands = ParseScript(text.str(), error);
    if (!commands) error = file.string() + ": " + error;
    return commands;
}

bool WriteReport(const std::string& json, const std::string& file, std::ostream& out, std::string& error) {
    if (file == "-") {
        out << json << '\n';
        return true;
    }
    std::ofstream f(file);
    f << json << '\n';
    if (f) return true;
    error = "cannot write the report to " + file;
    return false;
}

}  // namespace ls::play

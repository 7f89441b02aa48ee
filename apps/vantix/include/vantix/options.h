#pragma once
// The program's command line:
//   vantix [--open FILE] [--load MODULE]... [--script FILE]... [--save FILE]
//          [--export-dxf FILE] [--list]
// File names are kept as given (UTF-8 on this system).

#include <optional>
#include <string>
#include <vector>

namespace vantix {

struct Options {
    std::optional<std::string> open;
    std::vector<std::string> modules;
    std::vector<std::string> scripts;
    std::optional<std::string> save;
    std::optional<std::string> exportDxf;
    bool list = false;
    bool help = false;
};

// Reads the arguments after the program name; "--name value" and "--name=value" both work.
// False with a one-line reason for an unknown option, a missing value or a repeated single
// option.
[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, Options& options,
                                std::string& error);

std::string usageText();

}  // namespace vantix

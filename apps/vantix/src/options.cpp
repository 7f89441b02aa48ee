#include <vantix/options.h>

#include <string_view>

namespace vantix {

namespace {

bool setOnce(std::optional<std::string>& slot, std::string_view option, std::string value,
             std::string& error) {
    if (slot) {
        error = std::string(option) + " may be given only once";
        return false;
    }
    slot = std::move(value);
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    options = Options();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--")) {
            if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = std::string(arg.substr(eq + 1));
            }
        }
        const bool takesValue = name == "--open" || name == "--load" || name == "--script" ||
                                name == "--save" || name == "--export-dxf";
        if (!takesValue) {
            if (inlineValue) {
                error = "option " + std::string(name) + " takes no value";
                return false;
            }
            if (name == "--list") {
                options.list = true;
            } else if (name == "--help" || name == "-h") {
                options.help = true;
            } else if (name.starts_with("-")) {
                error = "unknown option '" + std::string(arg) + "'";
                return false;
            } else {
                error = "unexpected argument '" + std::string(arg) + "'";
                return false;
            }
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = std::move(*inlineValue);
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            // A forgotten value must not turn the next option into a file name.
            value = args[++i];
        } else {
            error = "option " + std::string(name) + " needs a value";
            return false;
        }
        if (value.empty()) {
            error = "option " + std::string(name) + " needs a value";
            return false;
        }
        if (name == "--open") {
            if (!setOnce(options.open, name, std::move(value), error))
                return false;
        } else if (name == "--save") {
            if (!setOnce(options.save, name, std::move(value), error))
                return false;
        } else if (name == "--export-dxf") {
            if (!setOnce(options.exportDxf, name, std::move(value), error))
                return false;
        } else if (name == "--load") {
            options.modules.push_back(std::move(value));
        } else {
            options.scripts.push_back(std::move(value));
        }
    }
    return true;
}

std::string usageText() {
    return "usage: vantix [--open FILE] [--load MODULE]... [--script FILE]... [--save FILE]\n"
           "              [--export-dxf FILE] [--list]\n"
           "\n"
           "Starts the host, loads the modules, opens the drawing (or makes a new one), runs\n"
           "each command script, saves it (.vxd), exports it as DXF and lists its named-object\n"
           "dictionary tree, in that order.\n"
           "\n"
           "  --open FILE        the drawing to work on (.vxd); without it a new drawing\n"
           "  --load MODULE      a module to load (e.g. jobsettings), with those it loads\n"
           "  --script FILE      a command script: a command's name, then its answers, one per\n"
           "                     line or space-separated; ';' starts a comment\n"
           "  --save FILE        save the drawing (.vxd)\n"
           "  --export-dxf FILE  write the drawing as DXF\n"
           "  --list             print the named-object dictionary tree\n";
}

}  // namespace vantix

// vantix: the headless workstation program (see vantix/session.h for what a run does).

#include <vantix/options.h>
#include <vantix/session.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Error texts from the host may carry line ends; the program reports exactly one line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "failed" : text.substr(first, last - first + 1);
}

int fail(int status, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vantix: %s\n", oneLine(message).c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    vantix::Options options;
    std::string error;
    if (!vantix::parseOptions(args, options, error))
        return fail(vantix::kExitUsage, error + " (see vantix --help)");
    if (options.help || args.empty()) {
        std::fputs(vantix::usageText().c_str(), stdout);
        return vantix::kExitOk;
    }
    try {
        const int status = vantix::runSession(options, stdout, error);
        if (status != vantix::kExitOk)
            return fail(status, error);
        return status;
    } catch (const std::exception& e) {
        return fail(vantix::kExitFailure, std::string("internal error: ") + e.what());
    }
}

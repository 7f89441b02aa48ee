#include <vantix/progress.h>

#include <cstdio>
#include <unistd.h>

namespace vantix {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
}

bool Progress::enabled() {
    return ::isatty(STDERR_FILENO) == 1;
}

Progress::Progress(std::string label, std::size_t total)
    : m_label(std::move(label)), m_total(total), m_enabled(enabled()) {}

Progress::~Progress() {
    clear();
}

void Progress::update(std::size_t done) {
    if (!m_enabled)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_drawn && now - m_last < kRedrawInterval && done != m_total)
        return;
    m_last = now;
    std::string text = m_label + " " + std::to_string(done);
    if (m_total > 0)
        text += "/" + std::to_string(m_total);
    std::string line = "\r" + text;
    if (text.size() < m_width)
        line.append(m_width - text.size(), ' ');
    m_width = text.size();
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_drawn = true;
}

void Progress::clear() {
    if (!m_drawn)
        return;
    std::string line = "\r";
    line.append(m_width, ' ');
    line += "\r";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_drawn = false;
}

}  // namespace vantix

#pragma once
// Progress of long work on stderr, shown only when stderr is a terminal: a single line that is
// rewritten in place ("\r") and cleared when the work ends, so that logs and pipes stay clean.

#include <chrono>
#include <cstddef>
#include <string>

namespace vantix {

class Progress {
  public:
    // total 0: the amount of work is not known; only the count is shown.
    Progress(std::string label, std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Shows done (of total); redraws at most a few times a second.
    void update(std::size_t done);
    bool shown() const { return m_enabled; }

    // Whether progress would be shown (stderr is a terminal).
    static bool enabled();

  private:
    void clear();

    std::string m_label;
    std::size_t m_total;
    bool m_enabled;
    bool m_drawn = false;
    std::size_t m_width = 0;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace vantix

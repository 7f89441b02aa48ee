#pragma once
// The host's command line as tests read it.
//
//   vxtest::CommandLine out;
//   runSomething();
//   EXPECT_TRUE(out.printed(L"Initialization..."));
//   EXPECT_THAT(out.utf8(), HasSubstr("done"));

#include <qvhost/qvut.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxtest {

class CommandLine {
  public:
    // echo: also let the text through to stdout (useful while debugging a test).
    explicit CommandLine(bool echo = false) : m_capture(echo) {}

    const std::wstring& text() const { return m_capture.text(); }
    std::string utf8() const { return qvutToUtf8(m_capture.text()); }
    void clear() { m_capture.clear(); }

    // How often the piece occurs in the captured text.
    int count(const std::wstring& piece) const;
    // Success when the piece occurs; the failure message shows the whole command line.
    ::testing::AssertionResult printed(const std::wstring& piece) const;
    ::testing::AssertionResult notPrinted(const std::wstring& piece) const;
    // Success when the pieces occur in this order (each after the end of the one before).
    ::testing::AssertionResult printedInOrder(const std::vector<std::wstring>& pieces) const;

  private:
    QvCommandLineCapture m_capture;
};

}  // namespace vxtest

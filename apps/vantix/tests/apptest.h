#pragma once
// Support of the program's tests: a temporary folder, files in it, and runs of the built
// program as a child process.

#include <string>
#include <vector>

namespace apptest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// The folder of the test program, where the program and the modules are built.
std::string binFolder();

struct Outcome {
    int status = -1;  // exit status; 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs bin/vantix with the arguments. env: "NAME=value" entries set for the child on top of
// this process's environment.
Outcome runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const TempDir& scratch);

// Lines of a text, without their ends.
std::vector<std::string> lines(const std::string& text);

}  // namespace apptest

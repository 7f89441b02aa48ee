// All-or-nothing file writing: temporary file in the same folder, then rename.

#include "atomicfile.h"

#include <qvhost/qvut.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace QvFileIo {
namespace {

long long g_faultAfter = -1;

std::wstring errnoText(int err) {
    return qvutFromUtf8(std::strerror(err));
}

// Splits "dir/name" into the folder (for the temporary file) and the name.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

}  // namespace

void injectWriteFault(long long bytes) {
    g_faultAfter = bytes;
}

Vstr::ErrorStatus writeAtomically(const std::string& path, const void* data, std::size_t size,
                                  std::wstring& reason) {
    const long long faultAfter = g_faultAfter;
    g_faultAfter = -1;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty()) {
        reason = L"the file name is empty";
        return Vstr::eInvalidInput;
    }
    // A new file gets the usual permissions; a replaced one keeps its own.
    struct stat target {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            reason = L"it is a folder";
            return Vstr::eFileAccessErr;
        }
        mode = target.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string tmp = folder + "/." + name + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        reason = L"cannot create a temporary file in " + qvutFromUtf8(folder) + L" (" +
                 errnoText(errno) + L")";
        return Vstr::eFileAccessErr;
    }
    auto abandon = [&](std::wstring why) {
        ::close(fd);
        ::unlink(tmp.c_str());
        reason = std::move(why);
        return Vstr::eFileWriteError;
    };
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (faultAfter >= 0) {
            if (static_cast<unsigned long long>(faultAfter) <= done)
                return abandon(L"writing failed after " + std::to_wstring(done) + L" bytes (" +
                               errnoText(ENOSPC) + L")");
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(faultAfter) - done);
        }
        const ssize_t n = ::write(fd, bytes + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(L"writing failed after " + std::to_wstring(done) + L" bytes (" +
                           errnoText(errno) + L")");
        }
        done += static_cast<std::size_t>(n);
    }
    if (faultAfter >= 0 && static_cast<unsigned long long>(faultAfter) <= done)
        return abandon(L"writing failed after " + std::to_wstring(done) + L" bytes (" +
                       errnoText(ENOSPC) + L")");
    if (::fchmod(fd, mode) != 0)
        return abandon(L"cannot set the file's permissions (" + errnoText(errno) + L")");
    if (::fsync(fd) != 0)
        return abandon(L"writing failed (" + errnoText(errno) + L")");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        reason = L"writing failed (" + errnoText(err) + L")";
        return Vstr::eFileWriteError;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        reason = L"cannot replace the file (" + errnoText(err) + L")";
        return Vstr::eFileWriteError;
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus readWhole(const std::string& path, std::vector<std::uint8_t>& bytes,
                            std::wstring& reason) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoText(errno);
        return Vstr::eFileAccessErr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = L"it is not a regular file";
        return Vstr::eFileAccessErr;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : 0;
            ::close(fd);
            bytes.clear();
            reason = err != 0 ? errnoText(err) : L"the file shrank while it was read";
            return Vstr::eFileAccessErr;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return Vstr::eOk;
}

}  // namespace QvFileIo

#include "core/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ls {

SaveLock::~SaveLock() {
    if (fd_ >= 0) close(fd_);  // closing the file releases the lock
}

SaveLock::Result SaveLock::Acquire(std::string& error) {
    if (fd_ >= 0) return Result::Held;
    // A read-only folder can still hold the lock file of an earlier run; locking needs no write.
    int fd = open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return Result::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        close(fd);
        if (cause == EWOULDBLOCK) return Result::InUse;
        error = std::strerror(cause);
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

}  // namespace ls

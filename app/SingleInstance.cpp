/*
 * Makes sure one program per folder runs, using a file lock for the decision and a Unix socket for
 * the message. Acquire tries the lock: the winner goes on to Listen, the loser to AskRaise, and
 * the winner's Poll later collects what AskRaise sent. Both sides build the socket address from
 * socketPath_, which Acquire sets before either is called. Release undoes everything and runs from
 * the destructor and at the start of each Acquire.
 */
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "NomFitx.h"

namespace {

constexpr char kRequest[] = "raise";

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // An equal length is refused too, because the copy below takes the closing zero: a path one byte
  // shorter than sun_path is the longest that fits.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

TSingleInstance::~TSingleInstance() { Release(); }

void TSingleInstance::Release() {
  // The socket goes before the lock. Once the lock is free another start may bind its own socket
  // at this path, and a later unlink would remove that one.
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
    unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) {
    close(lockFd_);  // releases the lock
    lockFd_ = -1;
  }
}

TSingleInstance::TResult TSingleInstance::Acquire(const std::string& folder) {
  // Must come before socketPath_ changes, since Release unlinks the path of the previous folder.
  Release();
  reason_.clear();
  askedOther_ = false;
  const std::string lockPath = JoinPath(folder, kLockName);
  socketPath_ = JoinPath(folder, kSocketName);
  // O_CLOEXEC matters for the lock: flock belongs to the open file, so a child process inheriting
  // the descriptor would keep the lock after this program ends.
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    reason_ = "Cannot open the lock file " + lockPath + ": " + std::strerror(errno);
    return TResult::Unusable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close may overwrite errno.
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
      askedOther_ = AskRaise();
      return TResult::OtherRunning;
    }
    reason_ = "Cannot lock " + lockPath + ": " + std::strerror(err);
    return TResult::Unusable;
  }
  lockFd_ = fd;
  // A failed Listen does not cost the lock: the result is still Acquired, with the cause in
  // reason_.
  if (!Listen()) reason_ = "No raise requests: " + reason_;
  return TResult::Acquired;
}

bool TSingleInstance::Listen() {
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) {
    reason_ = "the socket path is too long";
    return false;
  }
  // A socket file left by a program that ended without removing it: we hold the lock, so
  // nobody listens on it.
  unlink(socketPath_.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    reason_ = std::strerror(errno);
    return false;
  }
  const mode_t old = umask(0077);  // only this user may connect
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  // The mask applies to the whole process, so it is put back straight after bind has created the
  // socket file.
  umask(old);
  if (bound != 0 || listen(fd, 4) != 0) {
    reason_ = std::strerror(errno);
    close(fd);
    return false;
  }
  listenFd_ = fd;
  return true;
}

bool TSingleInstance::AskRaise() {
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool sent = false;
  // True means that all 5 bytes were handed to the socket, not that the other program accepted
  // them. MSG_NOSIGNAL turns a vanished peer into a failed send instead of a SIGPIPE that would
  // end this process.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
    sent = send(fd, kRequest, sizeof(kRequest) - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(kRequest) - 1);
  close(fd);
  return sent;
}

bool TSingleInstance::Poll() {
  if (listenFd_ < 0) return false;
  bool raise = false;
  for (int i = 0; i < 8; i++) {  // a few per call: a flood cannot hold the interface up
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    ucred cred;
    socklen_t len = sizeof(cred);
    const bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
    char buffer[16] = {};
    // The client sends its request before it closes; a short wait covers a slow sender.
    ssize_t got = -1;
    for (int tries = 0; tries < 20 && got < 0; tries++) {
      // Up to 15 bytes are read although the request has 5, so a longer message such as "raised"
      // gives 6 and fails the length test. A peer that closed without sending gives 0, which ends
      // the loop and fails it too.
      got = recv(fd, buffer, sizeof(buffer) - 1, 0);
      if (got < 0 && errno == EAGAIN) usleep(1000);
      else if (got < 0) break;
    }
    if (sameUser && got == static_cast<ssize_t>(sizeof(kRequest) - 1) && std::memcmp(buffer, kRequest, got) == 0)
      raise = true;
    close(fd);
  }
  return raise;
}

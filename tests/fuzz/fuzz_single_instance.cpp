// Fuzz target: the single-instance socket's message. A running program listens in the scratch
// folder; each input is sent by a client as one message, and only the exact request raises the
// window.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzFiles.h"
#include "SingleInstance.h"

namespace {

TSingleInstance* g_running = nullptr;
std::string g_socket;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_running = new TSingleInstance();
  if (g_running->Acquire(fuzzfiles::Scratch().path()) != TSingleInstance::TResult::Acquired) std::abort();
  g_socket = fuzzfiles::Scratch() / TSingleInstance::kSocketName;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, g_socket.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return 0;
  }
  const bool sent = size == 0 || ::send(fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  ::close(fd);
  const bool raised = g_running->Poll();
  const bool request = size == 5 && std::memcmp(data, "raise", 5) == 0;
  if (sent && raised != request) __builtin_trap();
  if (!sent && raised) __builtin_trap();
  return 0;
}

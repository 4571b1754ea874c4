// Fuzz target: the account server's reply on arbitrary bytes. It signs in only when its first
// line is "STATUS=OK", and the token it gives is one line of the reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/MyOndrelClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  std::string token = "left over";
  const bool ok = MyOndrelClient::LeeRespuesta(reply, token);
  if (ok && reply.compare(0, 9, "STATUS=OK") != 0) __builtin_trap();
  if (token.find('\n') != std::string::npos) __builtin_trap();
  if (!token.empty() && reply.find("TOKEN=" + token) == std::string::npos) __builtin_trap();
  return 0;
}

// Fuzz target: what the online account and the chats read from the account server and from
// typed text, on arbitrary bytes: the chat poll reply (read whole within its limits, or refused
// with a reason), percent-decoding (never longer than its input; encoding then decoding gives
// the input back) and the hiding of "/pwd=" values (no value survives).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Amigos.h"
#include "engine/Credentials.h"
#include "engine/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::vector<TServicioAmigos::TMensaje> messages;
  std::string error;
  if (TServicioAmigos::LeeMensajes(input, messages, error)) {
    if (!error.empty() || messages.size() > TServicioAmigos::kMaxMensajes) __builtin_trap();
    for (const auto& m : messages)
      if (m.texto.size() > TServicioAmigos::kMaxTexto) __builtin_trap();
  } else if (error.empty() || !messages.empty()) {
    __builtin_trap();
  }

  if (DecodificaPorcentaje(input).size() > input.size()) __builtin_trap();
  if (DecodificaPorcentaje(CodificaPorcentaje(input)) != input) __builtin_trap();

  const std::string hidden = RedactaClaves(input);
  for (size_t at = hidden.find("/pwd="); at != std::string::npos; at = hidden.find("/pwd=", at + 1)) {
    const size_t value = at + 5;
    if (hidden.compare(value, 3, "***") != 0) __builtin_trap();
    const size_t end = value + 3;
    if (end < hidden.size() && hidden[end] != ' ' && hidden[end] != '\t' && hidden[end] != '\n' &&
        hidden[end] != '\r' && hidden.compare(end, 5, "/pwd=") != 0)
      __builtin_trap();
  }
  return 0;
}

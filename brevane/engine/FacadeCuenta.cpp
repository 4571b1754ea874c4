// The facade's web addresses of the online services.
#include <string>

#include "engine/Facade.h"

DString TVelmoraEngineInterface::DireccionWeb() {
  std::string server = config_.ServidorWeb().c_str();
  while (!server.empty() && (server.back() == '/' || server.back() == ' ')) server.pop_back();
  while (!server.empty() && server.front() == ' ') server.erase(0, 1);
  if (server.empty()) return DString();
  if (server.find("://") == std::string::npos) server = "https://" + server;
  return DString(server.c_str());
}

DString TVelmoraEngineInterface::GetUrlZarnWeb(int32_t kind) {
  DString address = DireccionWeb();
  // An empty address stays empty, which tells the caller no server is set.
  if (kind == 16 && !address.IsEmpty()) address << "/conditions";
  return address;
}

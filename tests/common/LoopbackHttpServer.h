// A tiny HTTP/1.1 server for tests: one thread, one listening socket on 127.0.0.1 with a
// port the system picks, one request per connection. It answers with what the test's
// handler returns and logs every request target. It stops by itself after a number of
// requests or seconds, and when it is destroyed; it never contacts any address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLoopbackHttpServer {
 public:
  struct Respuesta {
    int estado = 200;
    std::string contentType = "text/plain";
    std::string cuerpo;
    std::string cabecerasExtra;  // whole lines, each ended by "\r\n"
    bool conLongitud = true;     // send Content-Length (else the close ends the body)
    // When set, only the first `pausaTras` body bytes are sent; the connection then stays
    // open until the client leaves or the server stops.
    bool pausa = false;
    size_t pausaTras = 0;
    // When not empty, sent as it stands instead of an HTTP answer (a server of another kind).
    std::string crudo;
  };
  using Manejador = std::function<Respuesta(const std::string& destino)>;
  // A whole request: method, target, header lines and the body (read up to its
  // Content-Length, at most 1 MiB).
  struct Peticion {
    std::string metodo;
    std::string destino;
    std::string cabeceras;
    std::string cuerpo;
  };
  using ManejadorPeticion = std::function<Respuesta(const Peticion& peticion)>;

  explicit TLoopbackHttpServer(Manejador manejador, int maxPeticiones = 100, int maxSegundos = 30)
      : TLoopbackHttpServer(
            ManejadorPeticion([m = std::move(manejador)](const Peticion& p) { return m(p.destino); }),
            maxPeticiones, maxSegundos) {}

  explicit TLoopbackHttpServer(ManejadorPeticion manejador, int maxPeticiones = 100, int maxSegundos = 30)
      : manejador_(std::move(manejador)), maxPeticiones_(maxPeticiones) {
    limite_ = std::chrono::steady_clock::now() + std::chrono::seconds(maxSegundos);
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0;
    socklen_t len = sizeof dir;
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        ::listen(escucha_, 16) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &len) != 0) {
      if (escucha_ >= 0) ::close(escucha_);
      escucha_ = -1;
      return;
    }
    puerto_ = ntohs(dir.sin_port);
    hilo_ = std::thread([this] { Bucle(); });
  }

  ~TLoopbackHttpServer() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    if (escucha_ >= 0) ::close(escucha_);
  }

  TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
  TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

  bool Activo() const { return escucha_ >= 0; }
  int Puerto() const { return puerto_; }
  // "http://127.0.0.1:<port>"
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(puerto_); }
  // "127.0.0.1:<port>", a host name with its port.
  std::string Host() const { return "127.0.0.1:" + std::to_string(puerto_); }
  // The bodies of the requests received so far, in order (empty for a request without one).
  std::vector<std::string> Cuerpos() const {
    std::lock_guard<std::mutex> g(mutex_);
    return cuerpos_;
  }
  // The request targets received so far (path and query), in order.
  std::vector<std::string> Registro() const {
    std::lock_guard<std::mutex> g(mutex_);
    return registro_;
  }

 private:
  bool Seguir() const { return !parar_ && std::chrono::steady_clock::now() < limite_; }

  void Bucle() {
    int atendidas = 0;
    while (Seguir() && atendidas < maxPeticiones_) {
      pollfd p{escucha_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int s = ::accept(escucha_, nullptr, nullptr);
      if (s < 0) continue;
      ++atendidas;
      Atiende(s);
      ::close(s);
    }
  }

  void Atiende(int s) {
    std::string peticion;
    char buf[2048];
    while (Seguir() && peticion.find("\r\n\r\n") == std::string::npos && peticion.size() < 16384) {
      pollfd p{s, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(s, buf, sizeof buf, 0);
      if (n <= 0) return;
      peticion.append(buf, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    size_t a = peticion.find(' ');
    size_t b = a == std::string::npos ? a : peticion.find(' ', a + 1);
    if (b == std::string::npos) return;
    Peticion datos;
    datos.metodo = peticion.substr(0, a);
    datos.destino = peticion.substr(a + 1, b - a - 1);
    const size_t finCabeceras = peticion.find("\r\n\r\n");
    if (finCabeceras != std::string::npos) {
      datos.cabeceras = peticion.substr(0, finCabeceras + 2);
      datos.cuerpo = peticion.substr(finCabeceras + 4);
      const size_t longitud = LongitudCuerpo(datos.cabeceras);
      while (Seguir() && datos.cuerpo.size() < longitud) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(s, buf, sizeof buf, 0);
        if (n <= 0) break;
        datos.cuerpo.append(buf, static_cast<size_t>(n));
      }
      if (datos.cuerpo.size() > longitud) datos.cuerpo.resize(longitud);
    }
    {
      std::lock_guard<std::mutex> g(mutex_);
      registro_.push_back(datos.destino);
      cuerpos_.push_back(datos.cuerpo);
    }
    Respuesta r = manejador_(datos);
    if (!r.crudo.empty()) {
      Envia(s, r.crudo);
      return;
    }
    std::string cab = "HTTP/1.1 " + std::to_string(r.estado) + " X\r\n";
    if (!r.contentType.empty()) cab += "Content-Type: " + r.contentType + "\r\n";
    if (r.conLongitud) cab += "Content-Length: " + std::to_string(r.cuerpo.size()) + "\r\n";
    cab += r.cabecerasExtra + "Connection: close\r\n\r\n";
    if (!Envia(s, cab)) return;
    if (!r.pausa) {
      Envia(s, r.cuerpo);
      return;
    }
    Envia(s, r.cuerpo.substr(0, r.pausaTras));
    // Hold the connection until the client gives up or the server stops.
    while (Seguir()) {
      pollfd p{s, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && ::recv(s, buf, sizeof buf, 0) <= 0) return;
    }
  }

  // The Content-Length of the header lines (0 when none), at most 1 MiB.
  static size_t LongitudCuerpo(const std::string& cabeceras) {
    std::string minusculas = cabeceras;
    for (char& ch : minusculas) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const size_t at = minusculas.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    const unsigned long long n = std::strtoull(minusculas.c_str() + at + 17, nullptr, 10);
    return static_cast<size_t>(std::min<unsigned long long>(n, 1024 * 1024));
  }

  bool Envia(int s, const std::string& datos) {
    size_t hecho = 0;
    while (hecho < datos.size() && Seguir()) {
      ssize_t n = ::send(s, datos.data() + hecho, datos.size() - hecho, MSG_NOSIGNAL);
      if (n <= 0) return false;
      hecho += static_cast<size_t>(n);
    }
    return hecho == datos.size();
  }

  ManejadorPeticion manejador_;
  int maxPeticiones_;
  std::chrono::steady_clock::time_point limite_;
  int escucha_ = -1;
  int puerto_ = 0;
  std::atomic<bool> parar_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> registro_;
  std::vector<std::string> cuerpos_;
  std::thread hilo_;
};

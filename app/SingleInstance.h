// TSingleInstance: one running Ondrel per application-data folder.
//
// The running program holds an exclusive lock (flock) on "ZARNTARVOMAINW.lock" in the
// application-data folder and listens on a local socket beside it ("ZARNTARVOMAINW.sock").
// A second start that cannot take the lock connects to that socket, sends the one request
// "raise" and ends; the first program answers only that request, only from a process of the
// same user, and raises its window. The socket is polled without waiting (Poll, from the
// user-interface thread's tick): no thread is involved.
#pragma once

#include <cstdint>
#include <string>

class TSingleInstance {
 public:
  enum class TResult { Acquired, OtherRunning, Unusable };

  TSingleInstance() = default;
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // Takes the lock in folder. OtherRunning: another program holds it (and was asked to raise
  // its window when it could be reached). Unusable: no lock could be made (reason says why);
  // the caller runs anyway.
  TResult Acquire(const std::string& folder);
  // Accepts waiting requests; true when at least one valid "raise" arrived.
  bool Poll();
  const std::string& Reason() const { return reason_; }
  bool Holds() const { return lockFd_ >= 0; }
  // Whether the last second start reached the running program.
  bool AskedOther() const { return askedOther_; }

  static constexpr const char* kLockName = "ZARNTARVOMAINW.lock";
  static constexpr const char* kSocketName = "ZARNTARVOMAINW.sock";

 private:
  void Release();
  bool Listen();
  bool AskRaise();
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::string socketPath_;
  std::string reason_;
  bool askedOther_ = false;
};

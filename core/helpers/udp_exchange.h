// One UDP conversation with one server, for the network-time probe.
//
// The main thread starts each slow step (the host lookup with the connect, and each
// receive) as an operation that runs on a worker thread and reports its completion
// there; only one operation runs at a time. Results are written before the completion
// is reported, so the main thread may read them once it has seen the completion.
// Destroying the exchange cancels a running receive and waits for the worker (a few
// milliseconds; a host lookup already under way is waited for).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

class UdpExchange {
 public:
  static constexpr size_t kBufferSize = 48;
  using Completion = std::function<void()>;

  UdpExchange() = default;
  ~UdpExchange();
  UdpExchange(const UdpExchange&) = delete;
  UdpExchange& operator=(const UdpExchange&) = delete;

  // Looks up host, takes the first address of the answer and opens a datagram socket of
  // its family connected to the port. On the worker; see isOpen() and error() after.
  void OpenAsync(const std::string& host, int port, Completion onCompleted);
  bool isOpen() const { return fd_ >= 0; }

  // Main thread, between operations.
  bool SetReceiveTimeout(int milliseconds);
  bool Send(std::span<const uint8_t> bytes);
  // Receives one datagram of up to kBufferSize bytes into buffer(). Ends with the
  // datagram, a socket error, the receive time-out or Close.
  void ReceiveAsync(Completion onCompleted);
  void Close();

  // Results of the last operation.
  int received() const { return received_; }  // bytes, -1 on failure
  const std::string& error() const { return error_; }
  const std::array<uint8_t, kBufferSize>& buffer() const { return buffer_; }

 private:
  void Run(std::function<void()> work, Completion onCompleted);
  void Join();

  int fd_ = -1;
  int timeoutMs_ = 5000;
  int received_ = -1;
  std::string error_;
  std::array<uint8_t, kBufferSize> buffer_{};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

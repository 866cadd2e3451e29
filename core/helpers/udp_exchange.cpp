/*
 * Runs the host lookup and each receive on one worker thread and leaves the results in plain
 * members. No lock guards these, so order does: the worker writes them before it reports
 * completion, and a new operation joins the old worker before starting. Callers read results only
 * after the completion.
 */
#include "core/helpers/udp_exchange.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// A receive waits in slices this long so that Close and destruction are noticed quickly.
constexpr int kPollSliceMs = 20;

std::string ErrnoText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

}  // namespace

UdpExchange::~UdpExchange() { Close(); }

// A completion running on the worker must not reach this, since a thread cannot join itself.
void UdpExchange::Join() {
  if (worker_.joinable()) worker_.join();
}

void UdpExchange::Run(std::function<void()> work, Completion onCompleted) {
  // Assigning to a std::thread that is still joinable ends the program, so the previous worker is
  // joined even when its work is long done.
  Join();
  // Cleared only after the join; a flag left set by Close would cancel the new receive at once.
  cancel_.store(false);
  worker_ = std::thread([work = std::move(work), done = std::move(onCompleted)] {
    work();
    if (done) done();
  });
}

void UdpExchange::OpenAsync(const std::string& host, int port, Completion onCompleted) {
  Close();
  received_ = -1;
  error_.clear();
  Run(
      [this, host, port] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        addrinfo* found = nullptr;
        std::string service = std::to_string(port);
        int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        if (rc != 0 || !found) {
          error_ = "host lookup of '" + host + "' failed: " + ::gai_strerror(rc);
          if (found) ::freeaddrinfo(found);
          return;
        }
        // Connecting a datagram socket sends nothing. It fixes the peer, so send and recv need no
        // address and datagrams from other senders are not delivered.
        int fd = ::socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        if (fd < 0) {
          error_ = ErrnoText("socket", errno);
        } else if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
          error_ = ErrnoText("connect", errno);
          ::close(fd);
        } else {
          fd_ = fd;
        }
        ::freeaddrinfo(found);
      },
      std::move(onCompleted));
}

bool UdpExchange::SetReceiveTimeout(int milliseconds) {
  if (fd_ < 0) return false;
  Join();
  // At least 1 ms, because a zero SO_RCVTIMEO means no time-out. 2500 ms becomes 2 s and 500,000
  // µs below.
  timeoutMs_ = milliseconds > 0 ? milliseconds : 1;
  timeval tv{};
  tv.tv_sec = timeoutMs_ / 1000;
  tv.tv_usec = (timeoutMs_ % 1000) * 1000;
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    error_ = ErrnoText("setsockopt", errno);
    return false;
  }
  return true;
}

bool UdpExchange::Send(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return false;
  Join();
  ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (sent != static_cast<ssize_t>(bytes.size())) {
    error_ = sent < 0 ? ErrnoText("send", errno) : "send: datagram cut short";
    return false;
  }
  return true;
}

void UdpExchange::ReceiveAsync(Completion onCompleted) {
  received_ = -1;
  error_.clear();
  if (fd_ < 0) {
    error_ = "receive: the socket is not open";
    // Reported on the calling thread, so a waiter is released even though no worker starts.
    if (onCompleted) onCompleted();
    return;
  }
  Run(
      [this] {
        using Clock = std::chrono::steady_clock;
        // Fixed once, so interrupted polls and repeated slices do not lengthen the wait.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        while (!cancel_.load()) {
          auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
          if (left <= 0) {
            error_ = "receive: timed out";
            return;
          }
          pollfd p{fd_, POLLIN, 0};
          // Waits 20 ms at most, or just the rest: with 7 ms left it polls for 7. Each return
          // leads back to the cancel test.
          int ready = ::poll(&p, 1, static_cast<int>(left < kPollSliceMs ? left : kPollSliceMs));
          if (ready < 0 && errno != EINTR) {
            error_ = ErrnoText("poll", errno);
            return;
          }
          if (ready <= 0) continue;
          // Readiness can vanish between poll and recv; without MSG_DONTWAIT the call could then
          // block past the slice.
          ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
          if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            error_ = ErrnoText("receive", errno);  // e.g. the port is unreachable
            return;
          }
          received_ = static_cast<int>(n);
          return;
        }
        error_ = "receive: cancelled";
      },
      std::move(onCompleted));
}

void UdpExchange::Close() {
  // The flag comes first so that a receive ends within a slice, and the join precedes the close so
  // that the worker never uses a closed or reused descriptor.
  cancel_.store(true);
  Join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

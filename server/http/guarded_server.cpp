/*
 * Runs an HTTP server's connections so that a slowly arriving request waits without taking a
 * worker. The listener's thread puts each accepted socket into returned_; the reception thread
 * polls it, collects a request and moves it to ready_; a worker lets cpp-httplib answer it, then
 * closes the connection or puts it back into returned_. A Connection travels as a unique_ptr, so
 * one thread has it at a time, while mutex_ guards both queues, the counts and stopping_.
 * StartGuard has to run before sockets are accepted, as they are refused until then.
 */
#include "server/http/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {
namespace {

// Carries a handler's wish to close back to Work. This works because process_request runs the
// handler on the worker's own thread; Work clears the flag before each request so that it cannot
// leak into the next connection.
thread_local bool t_closeAfterReply = false;

// The listener hands each accepted socket over at once: no thread waits on it.
class InlineQueue final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The body length a header promises, when it promises exactly one readable length up to
// `cap`; 0 otherwise (no length, a transfer or content coding, lengths that disagree or
// cannot be read, or one over the cap), and the request is then answered from its header.
size_t PromisedBody(std::string_view header, size_t cap) {
  std::string_view length;
  bool seen = false;
  // The search starts at the first line break, which skips the request line.
  size_t at = header.find("\r\n");
  while (at != std::string_view::npos && at + 2 < header.size()) {
    size_t start = at + 2;
    size_t end = header.find("\r\n", start);
    if (end == std::string_view::npos) break;
    std::string_view line = header.substr(start, end - start);
    at = end;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "transfer-encoding")) return 0;
    if (EqualsNoCase(name, "content-encoding") && !EqualsNoCase(value, "identity")) return 0;
    if (!EqualsNoCase(name, "content-length")) continue;
    // Values are compared as text: a repeated "5" passes, while "5" and "05" count as disagreeing.
    if (seen && value != length) return 0;
    seen = true;
    length = value;
  }
  if (!seen || length.empty() || length.size() > 12 ||
      !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  // At most 12 digits get here, so the conversion cannot overflow or throw.
  size_t n = std::stoull(std::string(length));
  return n <= cap ? n : 0;
}

// Waits until the socket is ready for `events` or `by` passes; true when ready (or in
// error, which the next read or write then reports).
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point by) {
  // Waits in slices of at most a second and measures the time left anew each round, so neither a
  // timeout of poll nor a signal extends the deadline. Less than a millisecond left counts as
  // passed.
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(by - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// Refuse is called with 408, 431 and 503; the last is the default.
const char* StatusText(int status) {
  switch (status) {
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
  }
}

// Any other address family gives an empty text and leaves `port` as it was.
std::string Address(const sockaddr_storage& a, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(&a);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (a.ss_family == AF_INET6) {
    auto* in = reinterpret_cast<const sockaddr_in6*>(&a);
    ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    port = ntohs(in->sin6_port);
  }
  return text;
}

}  // namespace

// A client's socket with the bytes and progress of its current request. It outlives single
// requests: Work resets the request's fields and keeps the socket, the addresses and `served`.
struct GuardedServer::Connection {
  enum class Phase { Idle, Header, Body };
  int fd = -1;
  // Set once the connection is part of open_ and perAddress_, so that Close takes back only what
  // was added.
  bool counted = false;
  std::string address, localAddress;
  int port = 0, localPort = 0;
  std::string in;  // from the start of the request being read or answered
  size_t pos = 0;  // what the worker has taken of `in`
  Phase phase = Phase::Idle;
  // Its meaning follows the phase: the end of the wait for a first or next request, then of the
  // header, then of the body. The worker uses the last value as its read deadline.
  Clock::time_point deadline;
  size_t need = 0;  // the whole request's bytes, once its header is known
  size_t served = 0;
};

namespace {

// One request's connection as cpp-httplib reads and writes it: the bytes that arrived
// first, then the socket, each way within its deadline.
class ConnectionStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;
  ConnectionStream(std::string& in, size_t& pos, int fd, const std::string& address, int port,
                   const std::string& localAddress, int localPort, Clock::time_point readBy, Clock::time_point writeBy)
      : in_(in), pos_(pos), fd_(fd), address_(address), port_(port), localAddress_(localAddress),
        localPort_(localPort), readBy_(readBy), writeBy_(writeBy) {}

  bool is_readable() const override { return pos_ < in_.size() || WaitFor(fd_, POLLIN, readBy_); }
  bool is_writable() const override { return WaitFor(fd_, POLLOUT, writeBy_); }

  // Hands out buffered bytes before touching the socket, and may return fewer than asked. 0 means
  // the client closed its side, -1 an error or a passed deadline.
  ssize_t read(char* ptr, size_t size) override {
    if (pos_ < in_.size()) {
      size_t n = std::min(size, in_.size() - pos_);
      std::memcpy(ptr, in_.data() + pos_, n);
      pos_ += n;
      return static_cast<ssize_t>(n);
    }
    while (WaitFor(fd_, POLLIN, readBy_)) {
      ssize_t n = ::recv(fd_, ptr, size, MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
    return -1;
  }

  // Returns only when everything is sent or the connection has failed. The send itself never
  // blocks, so the waiting happens in WaitFor, under one deadline for all writes of the request.
  // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would end the
  // process.
  ssize_t write(const char* ptr, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLOUT, writeBy_)) continue;
      return -1;
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = address_;
    port = port_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = localAddress_;
    port = localPort_;
  }
  socket_t socket() const override { return fd_; }

 private:
  // These refer to the Connection's own buffer and position, so Work can see how much the request
  // consumed; the stream must not outlive the Connection.
  std::string& in_;
  size_t& pos_;
  int fd_;
  const std::string& address_;
  int port_;
  const std::string& localAddress_;
  int localPort_;
  Clock::time_point readBy_, writeBy_;
};

}  // namespace

// Raises limits that would stall the server: without a worker nothing is answered, and with a
// connection limit of 0 every client is refused.
GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(std::move(limits)) {
  limits_.workers = std::clamp(limits_.workers, 1, 256);
  limits_.connectionsPerAddress = std::max(limits_.connectionsPerAddress, 1);
  limits_.maxConnections = std::max(limits_.maxConnections, 1);
  new_task_queue = [] { return new InlineQueue; };
}

// The threads use this object's members and must be joined before those go away.
GuardedServer::~GuardedServer() { StopGuard(); }

void GuardedServer::CloseAfterReply() { t_closeAfterReply = true; }

int GuardedServer::OpenConnections(const std::string& address) const {
  std::lock_guard lock(mutex_);
  auto it = perAddress_.find(address);
  return it == perAddress_.end() ? 0 : it->second;
}

// Calling it again while running does nothing. stopping_ is cleared before the threads start,
// since they would otherwise leave at once after an earlier StopGuard.
void GuardedServer::StartGuard() {
  if (guarding_) return;
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  guarding_ = true;
  reception_ = std::thread([this] { Receive(); });
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Work(); });
}

void GuardedServer::StopGuard() {
  if (!guarding_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The reception sleeps in poll and the workers on the condition variable, so each needs its own
  // wake-up.
  Wake();
  workReady_.notify_all();
  reception_.join();
  for (auto& w : workers_) w.join();
  workers_.clear();
  // With all threads joined, this collects connections put back too late for the reception, or
  // handed over after the last worker had left. They are closed outside the lock because Close
  // takes mutex_ itself.
  std::vector<std::unique_ptr<Connection>> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(returned_);
    for (auto& c : ready_) left.push_back(std::move(c));
    ready_.clear();
  }
  for (auto& c : left) Close(std::move(c));
  ::close(wakeFd_);
  wakeFd_ = -1;
  guarding_ = false;
}

// Wakes add up in the eventfd's counter and one read clears them all. A failed write can be
// ignored: a full counter is already readable, so poll returns anyway.
void GuardedServer::Wake() {
  uint64_t one = 1;
  if (wakeFd_ >= 0) {
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
  }
}

// Takes ownership of the socket on the listener's thread and, unless it is refused, only registers
// it; reading, answering and closing happen later on the other threads.
bool GuardedServer::process_and_close_socket(socket_t sock) {
  auto c = std::make_unique<Connection>();
  c->fd = sock;
  sockaddr_storage peer{}, local{};
  socklen_t len = sizeof peer;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &len) == 0) c->address = Address(peer, c->port);
  len = sizeof local;
  if (::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &len) == 0)
    c->localAddress = Address(local, c->localPort);
  c->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(limits_.firstRequestSeconds));
  const char* refusal = nullptr;
  {
    // The limits are checked and the counts raised under one lock, so two arrivals cannot both
    // take the last free place.
    std::lock_guard lock(mutex_);
    // The lookup creates an entry of 0 for a new address; the refusal branch removes it again, so
    // refused addresses do not pile up in the map.
    int& mine = perAddress_[c->address];
    if (stopping_ || !guarding_) refusal = "the server is stopping";
    else if (mine >= limits_.connectionsPerAddress) refusal = "too many connections from this address";
    else if (open_ >= limits_.maxConnections) refusal = "too many connections";
    if (!refusal) {
      ++mine;
      ++open_;
      c->counted = true;
      returned_.push_back(std::move(c));
    } else if (mine == 0) {
      perAddress_.erase(c->address);
    }
  }
  // Done after the lock is released, which keeps socket calls out of it. The refused connection
  // was not counted, so Close leaves the counts alone.
  if (refusal) {
    Refuse(*c, 503, refusal);
    Close(std::move(c));
  } else {
    Wake();
  }
  return true;
}

// Writes the reply straight to the socket, without cpp-httplib, as there may be no complete
// request to answer. The caller closes the connection afterwards, as the header announces.
void GuardedServer::Refuse(Connection& c, int status, const char* reason) {
  std::string body = limits_.refusalBody ? limits_.refusalBody(status, reason) : std::string();
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body;
  // Best effort: a client that does not read its reply does not get it.
  ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Accepts null and already closed connections. Ending the write side first lets the client see the
// end of the reply.
void GuardedServer::Close(std::unique_ptr<Connection> c) {
  if (!c || c->fd < 0) return;
  ::shutdown(c->fd, SHUT_WR);
  // Unread input would turn the close into a reset that can overtake the last reply.
  char sink[4096];
  // Drops at most 16 times 4096 bytes, 64 KiB, so a client that keeps sending cannot hold the
  // thread here.
  for (int i = 0; i < 16 && ::recv(c->fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
  }
  ::close(c->fd);
  c->fd = -1;
  if (!c->counted) return;
  std::lock_guard lock(mutex_);
  --open_;
  auto it = perAddress_.find(c->address);
  // An address leaves the map with its last connection, so the map is no larger than the number of
  // open ones.
  if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

// False means the client closed or the socket failed; true means carry on, even if nothing came.
// It takes at most one chunk per call, so a busy client does not keep the others waiting.
bool GuardedServer::ReadFrom(Connection& c, Clock::time_point) {
  // In the body phase it reads up to the request's end and no further; later bytes stay in the
  // socket.
  size_t cap = c.phase == Connection::Phase::Body ? c.need : limits_.maxHeaderBytes;
  // At the cap recv would be asked for 0 bytes, and its answer of 0 would look like a closed
  // connection.
  if (c.in.size() >= cap) return true;
  char buf[16384];
  for (;;) {
    ssize_t n = ::recv(c.fd, buf, std::min(sizeof buf, cap - c.in.size()), MSG_DONTWAIT);
    if (n > 0) {
      c.in.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// Moves the request through its phases as far as the bytes in `in` allow, and returns true once it
// is whole. One call can go all the way from Idle when everything arrived together.
bool GuardedServer::Advance(Connection& c, Clock::time_point now) {
  using Phase = Connection::Phase;
  auto seconds = [](double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  };
  if (c.phase == Phase::Idle) {
    if (c.in.empty()) return false;
    c.phase = Phase::Header;
    // Counted from the first bytes of the request; later ones do not extend it, so a trickled
    // header still runs out of time.
    c.deadline = now + seconds(limits_.headerSeconds);
  }
  if (c.phase == Phase::Header) {
    size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    end += 4;
    std::string_view header(c.in.data(), end);
    size_t body = PromisedBody(header, limits_.maxBodyBytes);
    // The reception asks for the body itself; the request goes on without the ask, so
    // it is not answered twice.
    for (size_t at = header.find("\r\n"); at != std::string_view::npos && at + 8 < end;
         at = header.find("\r\n", at + 2)) {
      if (EqualsNoCase(header.substr(at + 2, 7), "expect:")) {
        // Overwriting one letter makes the name unknown to cpp-httplib while every offset, and the
        // view into `in`, stays valid.
        c.in[at + 2] = 'X';
        // The client is asked only for a body that is wanted and not yet here. A promised length
        // of 0 sends no ask, and the request is answered from its header.
        if (body > 0 && c.in.size() < end + body) {
          static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
          ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
      }
    }
    // A header of 120 bytes with a body of 30 needs 150; anything beyond belongs to the next
    // request.
    c.need = end + body;
    c.phase = Phase::Body;
    // The time grows with the body: with a grace of 5 seconds and 1000 bytes a second, 2000 bytes
    // get 7 seconds. The lower bound of 1 avoids a division by zero.
    c.deadline = now + seconds(limits_.bodyGraceSeconds + static_cast<double>(body) /
                                                               std::max(1.0, limits_.bodyBytesPerSecond));
  }
  return c.in.size() >= c.need;
}

void GuardedServer::Hand(std::unique_ptr<Connection> c) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(c));
  }
  workReady_.notify_one();
}

// The reception's loop, sole owner of the connections in `held`. Each round takes in new and
// returned ones, sleeps until input, a wake-up or the nearest deadline, then reads, hands over or
// closes.
void GuardedServer::Receive() {
  std::vector<std::unique_ptr<Connection>> held;
  std::vector<pollfd> polled;
  for (;;) {
    std::vector<std::unique_ptr<Connection>> arrived;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      arrived.swap(returned_);
    }
    auto now = Clock::now();
    // Bytes already taken into `in` no longer make poll report the socket, so a request that came
    // along with the previous one has to be noticed here.
    for (auto& c : arrived) {
      // A returned connection may already hold its next request.
      if (c->phase == Connection::Phase::Idle && Advance(*c, now)) Hand(std::move(c));
      else held.push_back(std::move(c));
    }
    // Slot 0 is the wake-up descriptor, so held[i] belongs to polled[i + 1]; `held` must keep its
    // order until the loop below is done.
    polled.assign(1, pollfd{wakeFd_, POLLIN, 0});
    auto soonest = now + std::chrono::seconds(1);
    for (auto& c : held) {
      polled.push_back(pollfd{c->fd, POLLIN, 0});
      soonest = std::min(soonest, c->deadline);
    }
    // The conversion rounds down, so one is added: with 2.7 ms left it waits 3 ms instead of
    // waking early and spinning until the deadline.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count() + 1;
    int r = ::poll(polled.data(), polled.size(), static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
    if (r < 0 && errno != EINTR) break;
    if (polled[0].revents) {
      // Reading resets the counter; otherwise poll would return at once in every later round.
      uint64_t count;
      [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
    }
    now = Clock::now();
    // Handing over or closing leaves a null in the slot, so those branches must skip the deadline
    // test, which reads the connection. The nulls are removed after the loop.
    for (size_t i = 0; i < held.size(); ++i) {
      auto& c = held[i];
      if (polled[i + 1].revents) {
        if (!ReadFrom(*c, now)) {
          Close(std::move(c));
          continue;
        }
        if (Advance(*c, now)) {
          Hand(std::move(c));
          continue;
        }
        // Tested after Advance, so a header that ends exactly at the limit is still accepted; only
        // one that fills it without an end is refused.
        if (c->phase == Connection::Phase::Header && c->in.size() >= limits_.maxHeaderBytes) {
          Refuse(*c, 431, "the request header is too large");
          Close(std::move(c));
          continue;
        }
      }
      if (c->deadline <= now) {
        // An idle connection has no request under way, so it closes without a reply.
        if (c->phase != Connection::Phase::Idle) Refuse(*c, 408, "the request took too long to arrive");
        Close(std::move(c));
      }
    }
    held.erase(std::remove(held.begin(), held.end(), nullptr), held.end());
  }
  for (auto& c : held) Close(std::move(c));
}

void GuardedServer::Work() {
  for (;;) {
    std::unique_ptr<Connection> c;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
      // While stopping, requests already queued are still answered; a worker leaves once the queue
      // is empty.
      if (ready_.empty()) return;
      c = std::move(ready_.front());
      ready_.pop_front();
    }
    t_closeAfterReply = false;
    auto writeBy = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(limits_.writeSeconds));
    ConnectionStream stream(c->in, c->pos, c->fd, c->address, c->port, c->localAddress, c->localPort, c->deadline,
                            writeBy);
    bool closed = false;
    // With a limit of 1000, the thousandth request is passed on as the last, so that its reply can
    // announce the close.
    bool last = ++c->served >= keep_alive_max_count_;
    bool ok = process_request(stream, last, closed, nullptr);
    // Only what the request consumed is dropped: if 150 of 200 bytes were taken, 50 remain as the
    // start of the next one.
    c->in.erase(0, c->pos);
    c->pos = 0;
    c->need = 0;
    c->phase = Connection::Phase::Idle;
    bool stop;
    {
      std::lock_guard lock(mutex_);
      // Looked up again because a stop may have begun while the request was being answered.
      stop = stopping_;
    }
    if (!ok || closed || last || t_closeAfterReply || stop) {
      Close(std::move(c));
      continue;
    }
    c->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(limits_.idleSeconds));
    {
      std::lock_guard lock(mutex_);
      // Everything in the connection must be set by now, as the reception may take it as soon as
      // the lock is free.
      returned_.push_back(std::move(c));
    }
    // Without this the reception could sleep for up to a second before noticing the connection.
    Wake();
  }
}

}  // namespace server

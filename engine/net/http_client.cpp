#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

HttpModule* g_current = nullptr;

// How much longer than a request's own time-outs curl itself lets it run, in wall time.
constexpr float kWallBackstopSeconds = 120;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void WebRequest::OnDone(std::function<void(const WebRequest&)> fn) {
  if (!fn) return;
  if (done_) fn(*this);
  else onDone_.push_back(std::move(fn));
}

void WebRequest::Finish(long status, std::string error, bool replied) {
  if (done_) return;
  status_ = status;
  replied_ = replied;
  error_ = std::move(error);
  done_ = true;
  auto callbacks = std::move(onDone_);
  onDone_.clear();
  for (auto& fn : callbacks) fn(*this);
}

struct HttpModule::Impl {
  struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<WebRequest> request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    curl_slist* headers = nullptr;
    double startedAt = 0;  // on Clock()
    std::chrono::steady_clock::time_point startedWall;
    float timeoutSeconds = 0;
    float connectTimeoutSeconds = 0;
  };
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  // Real seconds frames spent waiting for replies (waitForReplies), when the frame clock
  // stands still.
  double waitedSeconds = 0;

  // The frame clock: the engine's unscaled frame time, whose step is capped per frame,
  // plus the time spent waiting for replies.
  double Clock() const { return Time::unscaledTime() + waitedSeconds; }

  // Why a transfer still running has run out of time, or empty. Its time is the lesser of
  // the frame clock's and the wall clock's: a long frame of the game's own (a loading
  // step) counts as one capped step, so a reply that came meanwhile is read instead of
  // timed out, and frames on a simulated clock that run faster than real time do not
  // cut a transfer short either.
  std::string Overdue(const Transfer& t) const {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.startedWall).count();
    double elapsed = std::min(Clock() - t.startedAt, wall);
    if (elapsed > t.timeoutSeconds) return Str("no reply within ", t.timeoutSeconds, " s");
    if (elapsed > t.connectTimeoutSeconds) {
      curl_off_t connected = 0;
      curl_off_t sending = 0;
      curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
      curl_easy_getinfo(t.easy, CURLINFO_PRETRANSFER_TIME_T, &sending);
      if (connected == 0 && sending == 0) return Str("no connection within ", t.connectTimeoutSeconds, " s");
    }
    return {};
  }

  bool AllOverdue() const {
    for (const auto& t : transfers)
      if (Overdue(*t).empty()) return false;
    return true;
  }

  // Keeps the body under its cap; returning less than asked makes curl stop the transfer.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->request->body_.size() + n > t->request->maxBody_) {
      t->tooLarge = true;
      return 0;
    }
    t->request->body_.append(data, n);
    return n;
  }

  void Remove(Transfer* t) {
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    std::erase_if(transfers, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
  }
};

HttpModule::HttpModule() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) Log::Error("HTTP: curl could not start; web requests will fail");
  g_current = this;
}

HttpModule::~HttpModule() {
  OnShutdown();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
  if (g_current == this) g_current = nullptr;
}

HttpModule* HttpModule::Current() { return g_current; }

int HttpModule::pending() const { return static_cast<int>(impl_->transfers.size()); }

std::shared_ptr<WebRequest> HttpModule::Get(const std::string& url, const HttpOptions& options) {
  return Start(url, nullptr, options);
}

std::shared_ptr<WebRequest> HttpModule::Post(const std::string& url, const std::string& body,
                                             const HttpOptions& options) {
  return Start(url, &body, options);
}

std::shared_ptr<WebRequest> HttpModule::Start(const std::string& url, const std::string* postBody,
                                              const HttpOptions& options) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = url;
  request->maxBody_ = options.maxBodyBytes;
  CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!easy) {
    request->Finish(0, "web requests are not available");
    return request;
  }
  auto t = std::make_unique<Impl::Transfer>();
  t->easy = easy;
  t->request = request;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  bool follow = options.followRedirects;
  if (postBody) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
    follow = false;
    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  for (const std::string& h : options.headers) t->headers = curl_slist_append(t->headers, h.c_str());
  if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  // The module counts the time-outs (Impl::Overdue); curl's own, in wall time, only back
  // them up for a game that no longer runs frames.
  t->startedAt = impl_->Clock();
  t->startedWall = std::chrono::steady_clock::now();
  t->timeoutSeconds = options.timeoutSeconds;
  t->connectTimeoutSeconds = std::min(options.connectTimeoutSeconds, options.timeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>((options.timeoutSeconds + kWallBackstopSeconds) * 1000));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>((options.connectTimeoutSeconds + kWallBackstopSeconds) * 1000));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    curl_slist_free_all(t->headers);
    request->Finish(0, "the request could not be started");
    return request;
  }
  impl_->transfers.push_back(std::move(t));
  return request;
}

void HttpModule::OnFrameStart() {
  if (!impl_->multi || impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  while (waitForReplies && running > 0 && !impl_->AllOverdue()) {
    auto before = std::chrono::steady_clock::now();
    curl_multi_poll(impl_->multi, nullptr, 0, 100, nullptr);
    impl_->waitedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    curl_multi_perform(impl_->multi, &running);
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Impl::Transfer* t = nullptr;
    for (auto& p : impl_->transfers)
      if (p->easy == msg->easy_handle) t = p.get();
    if (!t) continue;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    bool replied = false;
    if (t->tooLarge) error = "the reply is larger than allowed";
    else if (msg->data.result != CURLE_OK)
      error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(msg->data.result);
    else {
      replied = true;
      if (status < 200 || status >= 300) error = Str("HTTP status ", status);
    }
    std::shared_ptr<WebRequest> request = t->request;
    impl_->Remove(t);
    request->Finish(status, std::move(error), replied);
  }
  // Whatever is still running after its replies were read may have run out of time.
  std::vector<std::pair<Impl::Transfer*, std::string>> overdue;
  for (auto& t : impl_->transfers)
    if (std::string why = impl_->Overdue(*t); !why.empty()) overdue.emplace_back(t.get(), std::move(why));
  for (auto& [t, why] : overdue) {
    std::shared_ptr<WebRequest> request = t->request;
    impl_->Remove(t);
    request->Finish(0, std::move(why));
  }
}

void HttpModule::OnShutdown() {
  while (!impl_->transfers.empty()) {
    Impl::Transfer* t = impl_->transfers.back().get();
    std::shared_ptr<WebRequest> request = t->request;
    impl_->Remove(t);
    request->Finish(0, "the request was cancelled");
  }
  // Close the kept-alive connections now: a server in this process stopping after us
  // would otherwise wait for them to time out.
  if (impl_->multi) {
    curl_multi_cleanup(impl_->multi);
    impl_->multi = nullptr;
  }
}

std::shared_ptr<WebRequest> Http::Unavailable(const std::string& url) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = url;
  request->Finish(0, "web requests are not available");
  return request;
}

std::shared_ptr<WebRequest> Http::Get(const std::string& url, const HttpOptions& options) {
  if (HttpModule* m = HttpModule::Current()) return m->Get(url, options);
  return Unavailable(url);
}

std::shared_ptr<WebRequest> Http::Post(const std::string& url, const std::string& body, const HttpOptions& options) {
  if (HttpModule* m = HttpModule::Current()) return m->Post(url, body, options);
  return Unavailable(url);
}

std::string Http::Escape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace engine

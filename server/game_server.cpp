#include "server/game_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

#include "server/service/game_service.h"

namespace server {
namespace {

constexpr const char* kJson = "application/json";

void Send(httplib::Response& res, const HttpReply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, kJson);
}

// Refuses, before its body is read, a POST whose size is not known in advance or is far
// beyond any cap.
bool Refused(const httplib::Request& req, httplib::Response& res) {
  if (req.method != "POST") return false;
  auto refuse = [&](int status, const char* reason) {
    Send(res, GameService::Refusal(status, reason));
    // The unread body stays on the connection: the client is asked to close it (the
    // listener keeps the socket only until its keep-alive time-out).
    res.set_header("Connection", "close");
    return true;
  };
  if (req.has_header("Transfer-Encoding")) return refuse(411, "a body must come with its length");
  if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity")
    return refuse(415, "compressed bodies are not accepted");
  if (!req.has_header("Content-Length")) return refuse(411, "a body must come with its length");
  const std::string& length = req.get_header_value("Content-Length");
  if (length.empty() || length.size() > 12 || !std::all_of(length.begin(), length.end(), ::isdigit))
    return refuse(400, "unreadable Content-Length");
  // A body somewhat over its cap is read (or skipped) and answered 413 on a connection
  // that stays usable; a far larger one is not worth reading at all.
  if (std::stoull(length) > 2 * kMaxSaveBodyBytes) return refuse(413, "the request body is too large");
  return false;
}

}  // namespace

GameServer::GameServer() = default;

GameServer::~GameServer() { Stop(); }

bool GameServer::Start(const ServerOptions& options, std::string& error) {
  Stop();
  service_ = GameService::Create(options, error);
  if (!service_) return false;
  http_ = std::make_unique<httplib::Server>();
  int threads = std::clamp(options.threads, 1, 64);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(kMaxSaveBodyBytes);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_keep_alive_timeout(5);
  http_->set_keep_alive_max_count(1000);
  http_->set_tcp_nodelay(true);
  http_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    return Refused(req, res) ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled;
  });
  GameService* service = service_.get();
  http_->Post(std::string(kApiPath) + "([A-Za-z]+)", [service](const httplib::Request& req, httplib::Response& res) {
    Send(res, service->Handle(req.matches[1].str(), req.body));
  });
  // The client's ping: any answer counts.
  http_->Get(kApiPath, [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"error\":0}", kJson); });
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    Send(res, GameService::Refusal(res.status, res.status == 404   ? "unknown route"
                                          : res.status == 413 ? "the request body is too large"
                                                              : "request refused"));
  });
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Send(res, HttpReply{500, "{\"error\":5,\"message\":\"the server failed on this request\"}"});
  });
  host_ = options.host;
  port_ = options.port > 0 ? (http_->bind_to_port(host_, options.port) ? options.port : -1)
                           : http_->bind_to_any_port(host_);
  if (port_ <= 0) {
    error = "cannot listen on " + host_ + (options.port > 0 ? ":" + std::to_string(options.port) : "");
    http_.reset();
    service_.reset();
    port_ = 0;
    return false;
  }
  listener_ = std::thread([http = http_.get()] { http->listen_after_bind(); });
  // Stop() only reaches a server that is already listening.
  for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void GameServer::Stop() {
  if (http_) http_->stop();
  if (listener_.joinable()) listener_.join();
  http_.reset();
  service_.reset();
  port_ = 0;
}

std::string GameServer::BaseUrl() const { return "http://" + host_ + ":" + std::to_string(port_); }

}  // namespace server

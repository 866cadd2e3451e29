#include "server/game_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

#include "server/http/guarded_server.h"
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
  if (req.method != "POST") {
    // Only a POST's body is read: any other keeps the connection only without one.
    std::string length = req.get_header_value("Content-Length");
    if (req.has_header("Transfer-Encoding") || (!length.empty() && length != "0")) GuardedServer::CloseAfterReply();
    return false;
  }
  auto refuse = [&](int status, const char* reason) {
    Send(res, GameService::Refusal(status, reason));
    // The unread body stays on the connection, which closes after the reply.
    res.set_header("Connection", "close");
    GuardedServer::CloseAfterReply();
    return true;
  };
  // Lengths that disagree leave the body's end open to the reader's choice.
  size_t lengths = req.get_header_value_count("Content-Length");
  for (size_t i = 1; i < lengths; ++i)
    if (req.get_header_value("Content-Length", i) != req.get_header_value("Content-Length"))
      return refuse(400, "conflicting Content-Length headers");
  if (req.has_header("Transfer-Encoding")) return refuse(411, "a body must come with its length");
  if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity")
    return refuse(415, "compressed bodies are not accepted");
  if (!req.has_header("Content-Length")) return refuse(411, "a body must come with its length");
  const std::string& length = req.get_header_value("Content-Length");
  if (length.empty() || length.size() > 12 || !std::all_of(length.begin(), length.end(), ::isdigit))
    return refuse(400, "unreadable Content-Length");
  // A body somewhat over its cap is read (or skipped) and answered 413 on a connection
  // that stays usable; a far larger one is not worth reading at all.
  if (std::stoull(length) > kMaxUnreadBodyBytes) return refuse(413, "the request body is too large");
  return false;
}

}  // namespace

GameServer::GameServer() = default;

GameServer::~GameServer() { Stop(); }

bool GameServer::Start(const ServerOptions& options, std::string& error) {
  Stop();
  service_ = GameService::Create(options, error);
  if (!service_) return false;
  ConnectionLimits limits;
  limits.headerSeconds = options.headerSeconds;
  limits.bodyGraceSeconds = options.bodyGraceSeconds;
  limits.bodyBytesPerSecond = options.bodyBytesPerSecond;
  limits.connectionsPerAddress = options.connectionsPerAddress;
  limits.workers = std::clamp(options.threads, 1, 64);
  limits.maxBodyBytes = kMaxUnreadBodyBytes;
  limits.refusalBody = [](int status, const char* reason) { return GameService::Refusal(status, reason).body; };
  http_ = std::make_unique<GuardedServer>(std::move(limits));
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
  http_->StartGuard();
  listener_ = std::thread([http = http_.get()] { http->listen_after_bind(); });
  // Stop() only reaches a server that is already listening.
  for (int i = 0; i < 2000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void GameServer::Stop() {
  if (http_) http_->stop();
  if (listener_.joinable()) listener_.join();
  if (http_) http_->StopGuard();
  http_.reset();
  service_.reset();
  port_ = 0;
}

std::string GameServer::BaseUrl() const { return "http://" + host_ + ":" + std::to_string(port_); }

}  // namespace server

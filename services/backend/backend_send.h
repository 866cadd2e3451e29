// The definitions of BackendManager's sending templates, which write requests and read
// replies as JSON: included by the units that send routes, so the manager's own header
// needs no JSON header.
#pragma once

#include "services/backend/backend_manager.h"
#include "services/messages/wire_json.h"

// Wraps typed requests and replies in closures, so one untyped sender serves all routes. Route
// creates the reply and finds the instance, SendRequest packs both into a PendingRequest, and the
// closures later write the body, fill the reply and call back.
template <class Request>
std::string BackendManager::ToJson(const Request& request) {
  return wire::ToJson(request);
}

template <class Request, class Response>
void BackendManager::SendRequest(std::shared_ptr<Request> request, std::shared_ptr<Response> response,
                                 std::function<void(const Response&)> callback) {
  auto pending = std::make_shared<PendingRequest>();
  pending->route = request->Route();
  pending->body = [request](const BackendSessionToken& token) {
    // The token is written whenever the body is built, so a resend after a new login carries the
    // new session.
    request->token = token;
    return wire::ToJson(*request);
  };
  pending->read = [response](std::string_view text) { return wire::Merge(text, *response); };
  pending->response = response;
  pending->isLogin = std::is_base_of_v<SessionReply, Response>;
  pending->waitsForLogin =
      !IsAuthenticationUnnecessary<Request>() || std::is_same_v<Request, ConnectWithGooglePlayGamesRequest>;
  // Shares the response object that read fills, so the callback sees the merged reply.
  pending->deliver = [response, callback = std::move(callback)] {
    if (callback) callback(*response);
  };
  Send(std::move(pending));
}

template <class Request, class Response>
void BackendManager::Route(std::shared_ptr<Request> request, std::function<void(const Response&)> callback) {
  auto response = std::make_shared<Response>();
  if (BackendManager* self = instance.Get()) {
    self->SendRequest(std::move(request), std::move(response), std::move(callback));
    return;
  }
  // The callback runs before Route returns, so callers must set their flags beforehand.
  response->error = BackendError::UnknownError;
  response->message = "the server client is not running";
  if (callback) callback(*response);
}

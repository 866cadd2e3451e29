// The base records of every game-server message: the result codes, the session token,
// and the request and reply every route's records build on.
//
// Each record lists its wire fields once, in wire order, through a static Fields(self,
// visit) function; the JSON writer and reader (wire_json.h) walk that list. A derived
// record lists its base's fields first.
#pragma once

#include <cstdint>
#include <string>

// Result code of every reply (an int on the wire).
enum class BackendError : int {
  Ok = 0,
  UnknownError = 1,  // preset before sending; stands for a missing or unreadable reply
  RequestNeedsAuthentication = 2,
  InvalidToken = 3,  // the session is gone: the client logs in again and resends
  NoChallengeFound = 4,
  Exception = 5,
  DataNotFound = 6,  // "fetchSaveGame": the server holds no cloud copy
  ServerBusy = 7,
  InvalidRequest = 8,  // "fetchEventData": the cached event definition is dropped
};

// The session the server issues at login. The token text is a secret: it is never
// written to a log.
struct BackendSessionToken {
  uint64_t sequence = 0;
  std::string token;              // the opaque session string
  std::string expirationTimeUtc;  // "M/d/yyyy h:mm:ss tt", invariant culture, UTC

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("sequence", s.sequence);
    v("token", s.token);
    v("expirationTimeUtc", s.expirationTimeUtc);
  }
};

// Base of every request: the session first. The route is not part of the body; it is
// appended to the server's base address.
struct BackendRequest {
  BackendSessionToken token;

  virtual ~BackendRequest() = default;
  virtual const char* Route() const = 0;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("token", s.token);
  }
};

// Base of every reply, and itself the reply of "startEventRun".
struct BackendResponse {
  BackendError error = BackendError::Ok;
  std::string message;  // a free explanation from the server, only logged

  virtual ~BackendResponse() = default;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("error", s.error);
    v("message", s.message);
  }
};

// Marks, in a request record, that the server accepts it without a session. The client
// sends marked and unmarked requests alike (every body carries the token).
struct AuthenticationUnnecessary {
  static constexpr bool kAuthenticationUnnecessary = true;
};

template <class Request>
constexpr bool IsAuthenticationUnnecessary() {
  return requires { Request::kAuthenticationUnnecessary; };
}

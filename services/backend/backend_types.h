// Outcome codes and the replies of the game server that the profile reads.
#pragma once

#include <string>

enum class BackendError {
  Ok = 0,
  UnknownError = 1,
  RequestNeedsAuthentication = 2,
  InvalidToken = 3,
  NoChallengeFound = 4,
  Exception = 5,
  DataNotFound = 6,
  ServerBusy = 7,
  InvalidRequest = 8,
};

struct BackendResponse {
  BackendError error = BackendError::UnknownError;
  std::string message;
};

struct FetchSaveGameResponse : BackendResponse {
  std::string saveData;  // Base64 of the profile JSON as it was posted
};

struct PostSaveGameResponse : BackendResponse {};

struct FetchCountryCodeResponse : BackendResponse {
  std::string countryCode;  // the player's two-letter country code
};

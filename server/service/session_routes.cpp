// The logins and the routes of one player's own data: the cloud copy and the country
// code. A device id names its own player; a platform player id reaches a player only as
// the platform connect below allows.
#include "server/service/service_state.h"
#include "services/messages/token_expiry.h"

namespace server {
namespace {

constexpr size_t kMaxLoginId = 256;

template <class Reply>
void Session(const Call& call, std::string_view kind, const std::string& id, std::optional<int64_t> linkTo,
             Reply& reply) {
  if (id.empty() || id.size() > kMaxLoginId) {
    Refuse(reply, BackendError::InvalidRequest, "expected an id of 1 to 256 bytes");
    return;
  }
  auto issued = call.state.sessions->Login(std::string(kind) + ":" + id, call.now,
                                            call.state.options.defaultCountryCode, linkTo);
  if (!issued) {
    DatabaseFailure(call, reply);
    return;
  }
  reply.sessionToken.sequence = issued->sequence;
  reply.sessionToken.token = issued->token;
  reply.sessionToken.expirationTimeUtc = wire::FormatExpiry(issued->expiresAt);
  reply.newUser = issued->newUser;
  reply.shortId = issued->shortId;
  call.state.Log(ServerLogLevel::Info, std::string("login (") + std::string(kind) + ") of player " + issued->shortId +
                                           (issued->newUser ? ", new" : ""));
}

template <class Request>
void NotOffered(GameService::State& state) {
  AddRoute<Request, BackendResponse>(
      state,
      [](Call&, const Request&, BackendResponse& reply) {
        Refuse(reply, BackendError::InvalidRequest, "this server does not offer this route");
      },
      false);
}

}  // namespace

void AddSessionRoutes(GameService::State& state) {
  AddRoute<AuthenticateWithDeviceIdRequest, AuthenticateWithDeviceIdResponse>(
      state, [](Call& call, const AuthenticateWithDeviceIdRequest& request, AuthenticateWithDeviceIdResponse& reply) {
        Session(call, "device", request.deviceId, std::nullopt, reply);
      });

  // A platform id seen for the first time joins the player of the session the request
  // carries (a new player without one). A known id logs in as the player it was joined
  // to only from that player's own session, or with an auth code the platform's
  // verifier vouches for: the bare id is no proof, and anyone may know it.
  AddRoute<ConnectWithGooglePlayGamesRequest, ConnectWithGooglePlayGamesResponse>(
      state,
      [](Call& call, const ConnectWithGooglePlayGamesRequest& request, ConnectWithGooglePlayGamesResponse& reply) {
        constexpr std::string_view kKind = "playgames";
        int64_t sessionPlayer = 0;
        std::optional<int64_t> linkTo;
        if (call.state.sessions->Authenticate(request.token.token, call.now, sessionPlayer) == AuthStatus::Ok)
          linkTo = sessionPlayer;
        bool ok = true;
        auto linked = request.playerId.empty() || request.playerId.size() > kMaxLoginId
                          ? std::nullopt
                          : call.state.sessions->PlayerOf(std::string(kKind) + ":" + request.playerId, ok);
        if (!ok) {
          DatabaseFailure(call, reply);
          return;
        }
        if (linked && linked != linkTo) {
          const auto& verify = call.state.options.verifyPlatformAuthCode;
          if (!verify || request.authCode.empty() || !verify(request.playerId, request.authCode)) {
            call.state.Log(ServerLogLevel::Warning,
                           "platform login refused: the id belongs to another player and nothing proves it");
            Refuse(reply, BackendError::RequestNeedsAuthentication,
                   "this platform account belongs to another player and its sign-in could not be verified");
            return;
          }
        }
        Session(call, kKind, request.playerId, linkTo, reply);
      });

  // Declared by the protocol and never sent by the game; without a way to verify their
  // credentials they would be open logins, so the server turns them down.
  NotOffered<ConnectWithGameCenterRequest>(state);
  NotOffered<ConnectWithFacebookRequest>(state);
  NotOffered<DisconnectFromFacebookRequest>(state);
  NotOffered<PostMultiChallengeRequest>(state);

  AddRoute<PostSaveGameRequest, PostSaveGameResponse>(
      state, [](Call& call, const PostSaveGameRequest& request, PostSaveGameResponse& reply) {
        if (request.saveData.empty() || request.saveData.size() > kMaxSaveDataBytes) {
          Refuse(reply, BackendError::InvalidRequest, "expected a cloud copy of 1 byte to 1 MB");
          return;
        }
        if (!call.state.players->SetSaveData(call.playerId, request.saveData, call.now)) DatabaseFailure(call, reply);
      });

  AddRoute<FetchSaveGameRequest, FetchSaveGameResponse>(
      state, [](Call& call, const FetchSaveGameRequest&, FetchSaveGameResponse& reply) {
        auto data = call.state.players->SaveData(call.playerId);
        if (!data) Refuse(reply, BackendError::DataNotFound, "no cloud copy");
        else reply.saveData = std::move(*data);
      });

  AddRoute<FetchCountryCodeRequest, FetchCountryCodeResponse>(
      state, [](Call& call, const FetchCountryCodeRequest&, FetchCountryCodeResponse& reply) {
        auto player = call.state.players->Find(call.playerId);
        if (!player || player->countryCode.empty()) Refuse(reply, BackendError::DataNotFound, "country unknown");
        else reply.countryCode = player->countryCode;
      });
}

}  // namespace server

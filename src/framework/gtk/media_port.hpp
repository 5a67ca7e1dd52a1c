#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;

namespace fw {

class App;

/// The web view's media player reads only http(s), blob and file addresses, not the program's
/// own scheme; so the video window plays served files from a port of its own on 127.0.0.1. Every
/// request must carry this run's random token and the port's exact Host, and come from no other
/// page's origin; what it may read is the served-file rule's, as the rule's media window.
class MediaPort {
 public:
  explicit MediaPort(App& app) : app_(app) {}
  ~MediaPort();
  MediaPort(const MediaPort&) = delete;
  MediaPort& operator=(const MediaPort&) = delete;

  /// The address that plays `relative` from this port; listens at the first call. Nothing when the
  /// port cannot listen.
  std::optional<std::string> address_of(std::string_view relative);

  /// The refusal for a request with these credentials, or nothing when it is admitted.
  static std::optional<std::string> refusal(std::string_view token, std::uint16_t port,
                                            std::optional<std::string_view> host,
                                            std::optional<std::string_view> origin,
                                            std::optional<std::string_view> asked_token);

 private:
  static void on_request(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                         void* self);
  void answer(SoupServerMessage* message, GHashTable* query);
  bool listen();

  App& app_;
  SoupServer* server_ = nullptr;
  std::uint16_t port_ = 0;
  std::string token_;
};

}  // namespace fw

#pragma once
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/asset_table.hpp"
#include "framework/core/bridge/frame_uploads.hpp"
#include "framework/core/served_files/served_file.hpp"

namespace fw {

class Window;

/// Answers the page scheme from the embedded asset table: one stable, secure, CORS-enabled origin.
class AssetScheme {
 public:
  /// `table` must outlive this object. A request for `hold_back_path` (tests only) is kept open
  /// for ever, so a test can see the window before its page paints.
  AssetScheme(const AssetTable& table, std::optional<std::string> content_security_policy,
              std::string hold_back_path);
  ~AssetScheme();
  AssetScheme(const AssetScheme&) = delete;
  AssetScheme& operator=(const AssetScheme&) = delete;

  /// Registers the scheme on `context`; call before any view loads.
  void register_on(WebKitWebContext* context);

  /// Receives a call the bridge of `view` posted as one binary frame; throws Error for a frame
  /// it cannot take, whose text the post's answer carries.
  using FrameHandler = std::function<void(WebKitWebView* view, std::vector<std::uint8_t>&& frame)>;
  void set_frame_handler(FrameHandler handler) { frame_handler_ = std::move(handler); }
  /// Hands out the reply kept under `id` for the window `view` shows, or nothing.
  using ByteReplyHandler =
      std::function<std::optional<std::vector<std::uint8_t>>(WebKitWebView* view, std::string_view id)>;
  void set_byte_reply_handler(ByteReplyHandler handler) { byte_reply_handler_ = std::move(handler); }
  /// Answers the file route for the window `view` shows: the relative path asked and its Range.
  using ServedFileHandler = std::function<FileAnswer(WebKitWebView* view, const std::optional<std::string>& path,
                                                     std::optional<std::string_view> range)>;
  void set_served_file_handler(ServedFileHandler handler) { served_file_handler_ = std::move(handler); }
  /// The window `view` shows, whose page's posts these are, or null.
  using WindowFinder = std::function<std::shared_ptr<Window>(WebKitWebView* view)>;
  void set_window_finder(WindowFinder finder) { window_finder_ = std::move(finder); }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void answer(WebKitURISchemeRequest* request);
  struct BodyReader {
    GInputStream* stream;  // one reference, or null for a post without a body
    FramePiece piece;
    std::shared_ptr<Window> window;
    WebKitURISchemeRequest* request;  // one reference
    AssetScheme* scheme;
  };
  void answer_frame(WebKitURISchemeRequest* request);
  void answer_byte_reply(WebKitURISchemeRequest* request);
  void answer_served_file_request(WebKitURISchemeRequest* request);
  static void read_next_chunk(BodyReader* reader);
  void finish_body(BodyReader* reader);
  static void forget_body(BodyReader* reader);
  void take_frame(WebKitURISchemeRequest* request, std::vector<std::uint8_t>&& frame);

  const AssetTable& table_;
  std::optional<std::string> content_security_policy_;
  std::string hold_back_path_;
  std::vector<WebKitURISchemeRequest*> held_;  // one reference each
  FrameHandler frame_handler_;
  ByteReplyHandler byte_reply_handler_;
  ServedFileHandler served_file_handler_;
  WindowFinder window_finder_;
};

}  // namespace fw

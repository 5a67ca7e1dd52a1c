/*
 * Performs one blocking HTTPS GET per call through libcurl and streams the reply to the caller's
 * handlers. https_get runs the process-wide set-up once, configures a fresh handle, takes a
 * reference to the shared certificate store and starts the transfer, during which libcurl calls
 * back on the same thread. A Transfer on the stack links the callbacks to https_get: they record
 * there that headers were delivered, that a handler refused or which exception it threw. https_get
 * then weighs those records with libcurl's result code to decide what to throw or return.
 */
#include "framework/core/net/https_client.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include "framework/core/util/system_error_text.hpp"

namespace fw {
namespace {

struct CurlCleanup {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// libcurl's global set-up and OpenSSL's first use fill process-wide tables (providers, method
// stores) that are not safe to fill from several threads at once, so both happen once, here.
void global_init_once() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] {
    result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) return;
    // A throw-away client context fetches the ciphers, digests and key types handshakes need.
    if (SSL_CTX* warm = SSL_CTX_new(TLS_client_method())) SSL_CTX_free(warm);
    // The OpenSSL error queue is per thread and outlives the call; a stale entry could be taken
    // for a failure of a later TLS operation.
    ERR_clear_error();
  });
  // The lambda returns normally even on failure, so call_once counts as done. The failed result
  // stays stored, and later callers throw the same error without a new attempt.
  if (result != CURLE_OK) throw HttpsSetupError(curl_easy_strerror(result));
}

struct StoreFree {
  void operator()(X509_STORE* store) const noexcept { X509_STORE_free(store); }
};
using StoreHandle = std::unique_ptr<X509_STORE, StoreFree>;

// Asks a fresh handle, whose CA path is still libcurl's built-in default; https_get clears that
// option on its own handles. An empty result means that no default bundle is known.
std::string system_ca_file() {
  CurlHandle probe(curl_easy_init());
  char* path = nullptr;
  if (probe && curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &path) == CURLE_OK && path) return path;
  return {};
}

void add_pem_certificates(X509_STORE* store, const std::string& text) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                &BIO_free);
  if (!bio) throw HttpsSetupError("OpenSSL could not read the extra CA bundle");
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr);
  if (infos) {
    // A PEM file may also hold keys or revocation lists, whose entries have no x509 and are
    // skipped. The store takes its own reference to each certificate, so the whole list can be
    // freed afterwards.
    for (int i = 0; i < sk_X509_INFO_num(infos); ++i)
      if (X509* cert = sk_X509_INFO_value(infos, i)->x509) X509_STORE_add_cert(store, cert);
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
  }
  ERR_clear_error();
}

// The system CAs and then the extra ones: both stay trusted.
StoreHandle build_trust_store(const std::string& extra) {
  std::optional<std::string> extra_text;
  if (!extra.empty()) {
    extra_text = read_file(extra);
    if (!extra_text)
      throw HttpsSetupError("Reading the extra CA bundle " + extra + " failed: " + system_error_text(errno));
  }
  StoreHandle store(X509_STORE_new());
  if (!store) throw HttpsSetupError("OpenSSL could not create a certificate store");
  // A missing system bundle only leaves fewer CAs trusted, as it did with libcurl's own loading.
  if (std::string system = system_ca_file(); !system.empty()) X509_STORE_load_file(store.get(), system.c_str());
  ERR_clear_error();
  if (extra_text) add_pem_certificates(store.get(), *extra_text);
  // libcurl sets this on its own stores: a trusted intermediate may end a chain.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  return store;
}

// The trusted CAs, parsed once and shared by every transfer: parsing certificates on many threads
// at once crashed libcrypto. Rebuilt only when the extra bundle setting or its file changes.
class TrustStore {
 public:
  // A new reference, owned by the caller.
  StoreHandle acquire() {
    const char* setting = std::getenv(kExtraCaBundleVariable);
    std::string extra = setting ? setting : "";
    std::optional<std::filesystem::file_time_type> stamp;
    if (!extra.empty()) {
      std::error_code missing;
      auto time = std::filesystem::last_write_time(extra, missing);
      // A file whose time cannot be read leaves the stamp empty. If it had been loaded before,
      // that differs from the saved stamp and forces a rebuild.
      if (!missing) stamp = time;
    }
    // Held through the rebuild too, so that threads arriving together wait for one parse instead
    // of each starting their own.
    std::lock_guard lock(mutex_);
    if (!store_ || extra != extra_ || stamp != stamp_) {
      // A throw here leaves the old store, setting and stamp untouched, so the next call tries
      // again. The stamp predates the read, so a file rewritten in between shows a newer time at
      // the next call.
      store_ = build_trust_store(extra);
      extra_ = std::move(extra);
      stamp_ = stamp;
    }
    // The returned handle needs its own reference, as store_ keeps one as well. A later rebuild
    // then drops only the cache's share, and transfers under way keep the store they started with.
    X509_STORE_up_ref(store_.get());
    return StoreHandle(store_.get());
  }

 private:
  std::mutex mutex_;
  StoreHandle store_;
  std::string extra_;
  std::optional<std::filesystem::file_time_type> stamp_;
};

TrustStore& trust_store() {
  static auto* store = new TrustStore();  // never destroyed: transfers may still end during exit
  return *store;
}

// libcurl calls this with each new TLS context, before the handshake.
CURLcode use_trust_store(CURL*, void* ssl_ctx, void* store) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(store));
  return CURLE_OK;
}

// State shared by https_get and its libcurl callbacks for one transfer. https_get fills the first
// four members by position, so their order matters.
struct Transfer {
  CURL* handle = nullptr;
  const HttpsRequest* request = nullptr;
  const HttpsHandlers* handlers = nullptr;
  bool follows_redirects = true;
  bool headers_delivered = false;
  bool stopped = false;
  std::exception_ptr failure = nullptr;

  // False when the transfer must end.
  bool deliver_headers() {
    if (headers_delivered) return true;
    // Set before the handler runs, so that a handler that throws or refuses is not called a second
    // time.
    headers_delivered = true;
    if (!handlers->on_headers) return true;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return keep_going(handlers->on_headers(status, static_cast<std::int64_t>(length)));
  }
  bool keep_going(bool go_on) {
    if (!go_on) stopped = true;
    return go_on;
  }
};

// The empty line that ends a header block tells us the status. Interim (1xx) blocks and
// redirects that libcurl is about to follow are not the final response.
std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  std::string_view line(data, length);
  // libcurl passes one header line per call; returning its full length means go on, and any other
  // count ends the transfer.
  if (line != "\r\n" && line != "\n") return length;
  try {
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    // For example, 100 and 103 both give 1 here and are passed over, while 200 gives 2 and goes on
    // to the handler.
    if (status / 100 == 1) return length;
    char* redirect = nullptr;
    if (transfer.follows_redirects && status / 100 == 3 &&
        curl_easy_getinfo(transfer.handle, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
      return length;
    return transfer.deliver_headers() ? length : 0;
  } catch (...) {
    // An exception must not unwind through libcurl's C frames, so it is parked here and https_get
    // rethrows it once the transfer has ended.
    transfer.failure = std::current_exception();
    return 0;
  }
}

std::size_t on_body_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  try {
    // Does nothing when on_header_line has already delivered the headers. The error value is
    // CURL_WRITEFUNC_ERROR because 0 would equal the length of an empty chunk and pass for
    // success.
    if (!transfer.deliver_headers()) return CURL_WRITEFUNC_ERROR;
    if (!transfer.handlers->on_body) return length;
    return transfer.keep_going(transfer.handlers->on_body(std::string_view(data, length))) ? length
                                                                                             : CURL_WRITEFUNC_ERROR;
  } catch (...) {
    transfer.failure = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
}

// libcurl calls this about once a second even when no data moves, which bounds how long a stop
// request waits. A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which
// classify turns into Cancelled.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return transfer.request->stop.stop_requested() ? 1 : 0;
}

HttpsFailure classify(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HttpsFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return HttpsFailure::Unreachable;
    case CURLE_ABORTED_BY_CALLBACK: return HttpsFailure::Cancelled;
    default: return HttpsFailure::Other;
  }
}

// curl_easy_setopt is variadic, so T must already be the type the option reads: numbers are passed
// as long, as in 1L, and null pointers are cast.
template <class T>
void set(CURL* handle, CURLoption option, T value) {
  if (CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
    throw HttpsSetupError(curl_easy_strerror(code));
}

}  // namespace

// The error can be dropped here because global_init_once keeps it and throws it again from
// https_get.
void https_client_init() noexcept {
  try {
    global_init_once();
  } catch (const HttpsSetupError&) {
  }
}

std::optional<HttpsError> https_get(const HttpsRequest& request, const HttpsHandlers& handlers) {
  global_init_once();
  CurlHandle handle(curl_easy_init());
  if (!handle) throw HttpsSetupError("libcurl could not create a transfer handle");
  CURL* h = handle.get();

  // libcurl stores only the addresses of transfer, error_text, the header list and the store, so
  // all of them must stay alive until curl_easy_perform returns.
  Transfer transfer{h, &request, &handlers, request.follow_redirects};
  char error_text[CURL_ERROR_SIZE] = {};
  set(h, CURLOPT_URL, request.url.c_str());
  set(h, CURLOPT_ERRORBUFFER, error_text);
  // Signals are process-wide; libcurl must not use them from a worker thread.
  set(h, CURLOPT_NOSIGNAL, 1L);
  set(h, CURLOPT_PROTOCOLS_STR, "https");
  set(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(h, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  set(h, CURLOPT_MAXREDIRS, 10L);
  set(h, CURLOPT_SSL_VERIFYPEER, 1L);
  set(h, CURLOPT_SSL_VERIFYHOST, 2L);
  set(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (request.total_timeout.count() > 0) set(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
  if (request.connect_timeout.count() > 0)
    set(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  set(h, CURLOPT_HEADERFUNCTION, &on_header_line);
  set(h, CURLOPT_HEADERDATA, &transfer);
  set(h, CURLOPT_WRITEFUNCTION, &on_body_data);
  set(h, CURLOPT_WRITEDATA, &transfer);
  set(h, CURLOPT_XFERINFOFUNCTION, &on_progress);
  set(h, CURLOPT_XFERINFODATA, &transfer);
  set(h, CURLOPT_NOPROGRESS, 0L);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(nullptr, &curl_slist_free_all);
  for (const auto& header : request.headers) {
    // Append returns the list's head, which is a new pointer only for the first header. On failure
    // it returns null and leaves the old list alone, still owned by header_list.
    curl_slist* grown = curl_slist_append(header_list.get(), header.c_str());
    if (!grown) throw HttpsSetupError("libcurl could not add a request header");
    // Ownership is given up first because grown is the same pointer from the second header on:
    // reset alone would free the list it has just been given.
    header_list.release();
    header_list.reset(grown);
  }
  if (header_list) set(h, CURLOPT_HTTPHEADER, header_list.get());

  // libcurl would parse its CA file again for every transfer; the shared store stands in for it.
  StoreHandle store = trust_store().acquire();
  set(h, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(h, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(h, CURLOPT_SSL_CTX_FUNCTION, &use_trust_store);
  set(h, CURLOPT_SSL_CTX_DATA, static_cast<void*>(store.get()));

  CURLcode code = curl_easy_perform(h);
  // Checked first: a parked exception made the callback fail, so code holds only the resulting
  // write error.
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  // An HTTP error status such as 404 also arrives here, since CURLOPT_FAILONERROR is not set.
  if (code == CURLE_OK) {
    // A reply without a body never reached the body callback.
    if (transfer.deliver_headers()) return std::nullopt;
    return HttpsError{HttpsFailure::Stopped, "the transfer was stopped", true};
  }
  std::string text = error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(code));
  // stopped is checked before the code, since a refusal arrives as CURLE_WRITE_ERROR, which
  // classify would call Other.
  HttpsFailure kind = transfer.stopped ? HttpsFailure::Stopped : classify(code);
  return HttpsError{kind, std::move(text), transfer.headers_delivered};
}

std::string http_status_text(long status) {
  static constexpr struct {
    long code;
    const char* phrase;
  } kPhrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Payload Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  // A code missing from the table, such as 299, falls through to the bare number.
  for (const auto& entry : kPhrases)
    if (entry.code == status) return std::to_string(status) + " " + entry.phrase;
  return std::to_string(status);
}

}  // namespace fw

#include "desktop/doors/window_door.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "desktop/commands/call.h"
#include "desktop/doors/deliver_call.h"
#include "desktop/doors/window_bridge.h"
#include "desktop/doors/window_icon.h"
#include "desktop/doors/window_keys.h"
#include "desktop/platform/threads.h"
#include "desktop/services/asset_table.h"

namespace tr {

namespace {

// The page's origin stays the same on every start, so its local storage is found again.
constexpr const char* kScheme = "tallyroost";
constexpr std::string_view kPagePrefix = "tallyroost://app/";
constexpr const char* kStartPage = "tallyroost://app/index.html";
constexpr const char* kPageOnly[] = {"tallyroost://app/*", nullptr};
// The plain page shown when the page's process ends twice within `kPageEndWindow`; it holds no key.
constexpr const char* kErrorPage = "about:blank";
constexpr auto kPageEndWindow = std::chrono::seconds(60);
constexpr const char* kReloadNotice = "The page stopped unexpectedly and was loaded again.";

constexpr const char* kWindowLabel = "main";
constexpr const char* kWindowTitle = "Tallyroost";
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 600;

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeText {
  void operator()(char* text) const { g_free(text); }
};

bool is_own_page(const char* uri) { return uri != nullptr && std::string_view(uri).starts_with(kPagePrefix); }

// The one place that ends the event loop, from any thread; the first request sets the exit code.
class ExitRequest {
 public:
  explicit ExitRequest(GMainLoop* loop) : loop_(g_main_loop_ref(loop)) {}
  ~ExitRequest() { g_main_loop_unref(loop_); }
  ExitRequest(const ExitRequest&) = delete;
  ExitRequest& operator=(const ExitRequest&) = delete;

  bool request(int code) {
    {
      std::lock_guard lock(mutex_);
      if (code_) return false;
      code_ = code;
    }
    g_main_loop_quit(loop_);  // safe from any thread
    return true;
  }

  int code() {
    std::lock_guard lock(mutex_);
    return code_.value_or(0);
  }

 private:
  std::mutex mutex_;
  std::optional<int> code_;
  GMainLoop* loop_;
};

// Where one call's reply goes. Touched only on the main thread, as the web view requires.
struct ReplyTarget {
  WebKitScriptMessageReply* reply;
  JSCContext* context;

  ReplyTarget(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~ReplyTarget() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  ReplyTarget(const ReplyTarget&) = delete;
  ReplyTarget& operator=(const ReplyTarget&) = delete;

  void send(const std::string& json_text) {
    GObjectPtr<JSCValue> value(jsc_value_new_from_json(context, json_text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

// One answer on its way from the answering thread to the main thread.
struct PendingReply {
  std::unique_ptr<ReplyTarget> target;
  std::string command;
  std::shared_ptr<bool> handled;  // set on the main thread once the dispatcher has returned
  Answer answer;
};

gboolean send_pending_reply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  pending->target->send(bridge_reply(std::move(pending->answer), pending->command, *pending->handled));
  return G_SOURCE_REMOVE;
}

void drop_pending_reply(gpointer data) { delete static_cast<PendingReply*>(data); }

struct Door {
  App& app;
  std::string key;
  WebKitWebView* view = nullptr;                // owned by the window
  WebKitUserContentManager* bridge = nullptr;  // owned by the caller of run_window_door
  // When the page's process last ended; a second end soon after shows the error page.
  std::optional<std::chrono::steady_clock::time_point> page_ended;
  bool notice_shown = true;   // the reloaded page has had its notice
  bool showing_error = false;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  Door& door = *static_cast<Door*>(data);
  auto target = std::make_unique<ReplyTarget>(reply, jsc_value_get_context(message));
  // Only the program's own page holds the key; a message from anywhere else runs nothing.
  if (!is_own_page(webkit_web_view_get_uri(door.view))) {
    target->send(bridge_refusal("Forbidden"));
    return TRUE;
  }
  std::unique_ptr<char, GFreeText> text(jsc_value_to_json(message, 0));
  auto parsed = read_bridge_message(text ? std::string_view(text.get()) : std::string_view(), door.key);
  if (!parsed) {
    target->send(bridge_refusal(parsed.error()));
    return TRUE;
  }

  auto handled = std::make_shared<bool>(true);
  // The answer may come from a worker thread (the task commands); it is handed to the main thread,
  // and reaches the page only after the dispatcher has said whether the name was a command.
  Responder responder([target = std::move(target), command = parsed->command, handled](Answer answer) mutable {
    auto* pending = new PendingReply{std::move(target), std::move(command), std::move(handled), std::move(answer)};
    g_idle_add_full(G_PRIORITY_DEFAULT, send_pending_reply, pending, drop_pending_reply);
  });
  *handled = deliver_call(Call{parsed->command, Payload(std::move(parsed->args)), std::move(responder), door.app});
  return TRUE;
}

// Puts the bridge script in place for the next page load, with a notice for the page or without.
void set_bridge_script(Door& door, std::string_view notice) {
  webkit_user_content_manager_remove_all_scripts(door.bridge);
  const std::string source = bridge_user_script(door.key, notice);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kPageOnly, nullptr);
  webkit_user_content_manager_add_script(door.bridge, script);
  webkit_user_script_unref(script);
}

std::string page_end_cause(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "The page's process used more memory than it may.";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "The page's process was ended.";
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return "The page's process crashed.";
}

std::string page_error_html(const std::string& cause) {
  return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Tallyroost</title></head>"
         "<body style=\"font: 16px/1.5 sans-serif; margin: 3em; max-width: 40em\">"
         "<h1 style=\"font-size: 1.4em\">Tallyroost cannot show its page</h1><p>" +
         cause +
         "</p><p>It stopped twice within a minute, so it is not loaded again. What you saved is kept. Close "
         "Tallyroost and start it again.</p></body></html>";
}

// The page's process ended. The page is loaded again, with the key and the bridge as at start, and
// told so once; a second end soon after shows a plain error page instead of reloading in a loop.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  Door& door = *static_cast<Door*>(data);
  const auto now = std::chrono::steady_clock::now();
  const std::string cause = page_end_cause(reason);
  if (door.page_ended && now - *door.page_ended < kPageEndWindow) {
    door.showing_error = true;
    webkit_web_view_load_html(view, page_error_html(cause).c_str(), kErrorPage);
    return;
  }
  door.page_ended = now;
  set_bridge_script(door, kReloadNotice);
  door.notice_shown = false;
  webkit_web_view_load_uri(view, kStartPage);
}

// Once the reloaded page has loaded, later loads get no notice.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  Door& door = *static_cast<Door*>(data);
  if (event != WEBKIT_LOAD_FINISHED || door.notice_shown) return;
  door.notice_shown = true;
  set_bridge_script(door, {});
}

// Serves the embedded page; every other path of the origin, and any other origin, is 404.
void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  std::optional<Asset> asset;
  if (is_own_page(webkit_uri_scheme_request_get_uri(request))) {
    asset = find_asset(webkit_uri_scheme_request_get_path(request));
  }
  if (!asset) {
    GObjectPtr<GInputStream> empty(g_memory_input_stream_new());
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(empty.get(), 0));
    webkit_uri_scheme_response_set_status(response.get(), 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response.get(), "text/plain");
    webkit_uri_scheme_request_finish_with_response(request, response.get());
    return;
  }
  // The web view takes the media type alone; the page's texts are UTF-8 throughout.
  const std::string media_type(asset->content_type.substr(0, asset->content_type.find(';')));
  auto* bytes = new std::string(std::move(asset->bytes));
  const gssize size = static_cast<gssize>(bytes->size());
  GBytes* body = g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                            [](gpointer b) { delete static_cast<std::string*>(b); }, bytes);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  g_bytes_unref(body);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_content_type(response.get(), media_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The window shows the program's page and nothing else: links, dropped files and new windows that
// would lead elsewhere are not followed.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  const Door& door = *static_cast<const Door*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool error_page = door.showing_error && uri != nullptr && std::string_view(uri) == kErrorPage;
    if (!is_own_page(uri) && !error_page) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

void on_window_destroyed(GtkWidget*, gpointer data) { static_cast<ExitRequest*>(data)->request(0); }

std::expected<void, std::string> start_gtk() {
  g_set_prgname("tallyroost");
  g_set_application_name(kWindowTitle);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::string tried;
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') tried += (tried.empty() ? "" : ", ") + std::string(value);
    }
    return std::unexpected("cannot open display" + (tried.empty() ? "" : ": " + tried));
  }
  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(window_icon_rgba().data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                      kWindowIconSize, kWindowIconSize, kWindowIconSize * 4,
                                                      nullptr, nullptr));
  gtk_window_set_default_icon(icon.get());
  return {};
}

// The web context: the embedded page under its scheme, website data under the application-data
// folder.
std::expected<GObjectPtr<WebKitWebContext>, std::string> make_web_context(const App& app) {
  auto folder = app.app_data_dir();
  if (!folder) return std::unexpected(folder.error());
  const std::string data_dir = (*folder / "webview" / "data").string();
  const std::string cache_dir = (*folder / "webview" / "cache").string();
  GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  webkit_web_context_register_uri_scheme(context.get(), kScheme, serve_asset, nullptr, nullptr);
  return context;
}

// The bridge: the key injected into the program's page only, and the handler with reply.
GObjectPtr<WebKitUserContentManager> make_bridge(Door& door) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  door.bridge = content.get();
  set_bridge_script(door, {});
  const std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(on_script_message), &door);
  const std::string handler(kBridgeHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), handler.c_str(), nullptr);
  return content;
}

}  // namespace

std::expected<int, std::string> run_window_door(App& app, const std::string& key,
                                                std::move_only_function<void()> setup) {
  if (auto started = start_gtk(); !started) return std::unexpected(started.error());
  auto context = make_web_context(app);
  if (!context) return std::unexpected(context.error());

  Door door{.app = app, .key = key, .view = nullptr, .bridge = nullptr, .page_ended = std::nullopt};
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Shared with the exit handler, which worker threads may still call while the program ends.
  auto exit = std::make_shared<ExitRequest>(loop);
  g_main_loop_unref(loop);

  GObjectPtr<WebKitUserContentManager> bridge = make_bridge(door);
  door.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context->get(),
                                            "user-content-manager", bridge.get(), nullptr));
  g_signal_connect(door.view, "decide-policy", G_CALLBACK(on_decide_policy), &door);
  g_signal_connect(door.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &door);
  g_signal_connect(door.view, "load-changed", G_CALLBACK(on_load_changed), &door);
  wire_edit_history_keys(door.view);
  gtk_widget_set_size_request(GTK_WIDGET(door.view), kMinimumWidth, kMinimumHeight);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, kWindowLabel);
  gtk_window_set_role(GTK_WINDOW(window), kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(window), kWindowTitle);
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(door.view));
  g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), exit.get());
  webkit_web_view_load_uri(door.view, kStartPage);
  gtk_widget_show_all(window);

  app.set_exit_handler([exit](int code) { return exit->request(code); });
  if (!watch_termination_signals([exit] { exit->request(0); })) {
    return std::unexpected(std::string("could not watch for termination signals"));
  }

  // Calls the page makes meanwhile wait in the event loop: none runs before the hook has decided.
  setup();
  g_main_loop_run(loop);
  return exit->code();
}

}  // namespace tr

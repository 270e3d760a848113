#include "platform/linux/idle/mutter_idle.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/linux/answer_limit.h"
#include "platform/linux/idle/sd_bus_calls.h"

namespace zelvar::platform {
namespace {

constexpr const char* kMonitorName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kSessionName = "org.gnome.SessionManager";
constexpr const char* kSessionPath = "/org/gnome/SessionManager";
// GsmInhibitorFlag's "inhibit the session being marked idle".
constexpr std::uint32_t kInhibitIdle = 8;

}  // namespace

struct MutterIdle::Bus {
  LoadedLibrary library{kSdBusLibrary};
  ZELVAR_SD_BUS(open_user);
  ZELVAR_SD_BUS(flush_close_unref);
  ZELVAR_SD_BUS(call_methodv);
  ZELVAR_SD_BUS(message_read);
  ZELVAR_SD_BUS(message_unref);
  ZELVAR_SD_BUS(error_free);
  ZELVAR_SD_BUS(match_signal);
  ZELVAR_SD_BUS(get_fd);
  ZELVAR_SD_BUS(get_events);
  ZELVAR_SD_BUS(get_timeout);
  ZELVAR_SD_BUS(process);
  ZELVAR_SD_BUS(set_method_call_timeout);
  ZELVAR_SD_BUS(message_get_sender);

  sd_bus* bus = nullptr;
  // The monitor's unique name: its signals are taken from it alone, and
  // its leaving the bus ends the watch.
  std::string owner;
  std::uint32_t idle_watch = 0;
  // Set only from the reported idle spell until the user's return.
  std::optional<std::uint32_t> active_watch;
  bool want_active_watch = false;
  bool owner_lost = false;
  std::vector<IdleChange> changes;

  using Reply = std::unique_ptr<sd_bus_message, decltype(sd_bus_message_unref)*>;

  ~Bus() {
    if (bus != nullptr) flush_close_unref(bus);
  }

  // Calls `member` with the arguments `types` names; the reply, or an empty
  // one with `why` set when the call failed.
  Reply Call(std::string& why, const char* destination, const char* path, const char* interface,
             const char* member, const char* types, ...) {
    va_list args;
    va_start(args, types);
    Reply reply = CallV(why, nullptr, destination, path, interface, member, types, args);
    va_end(args);
    return reply;
  }

  // Call() with the arguments in `args`; `failure`, when given, is set to
  // sd-bus's negative errno when the call failed.
  Reply CallV(std::string& why, int* failure, const char* destination, const char* path,
              const char* interface, const char* member, const char* types, va_list args) {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    sd_bus_message* reply = nullptr;
    const int result =
        call_methodv(bus, destination, path, interface, member, &error, &reply, types, args);
    if (result < 0) {
      why = error.message != nullptr ? error.message : std::strerror(-result);
      if (failure != nullptr) *failure = result;
      reply = nullptr;
    }
    error_free(&error);
    return Reply(reply, message_unref);
  }

  // The unique name that owns `name` now; nothing when none does. Asking
  // the bus this starts nothing that is not already running.
  std::optional<std::string> OwnerOf(const char* name) {
    std::string why;
    const Reply reply = Call(why, kBusName, kBusPath, kBusName, "GetNameOwner", "s", name);
    const char* unique = nullptr;
    if (!reply || message_read(reply.get(), "s", &unique) < 0) return std::nullopt;
    return std::string(unique);
  }

  // Calls a method of the monitor that answers with a watch's id.
  std::uint32_t AddWatch(const char* member, const char* types, ...) {
    std::string why;
    int failure = 0;
    va_list args;
    va_start(args, types);
    const Reply reply =
        CallV(why, &failure, owner.c_str(), kMonitorPath, kMonitorName, member, types, args);
    va_end(args);
    std::uint32_t id = 0;
    if (reply && message_read(reply.get(), "u", &id) >= 0) return id;
    if (failure == -ETIMEDOUT) {
      throw std::runtime_error(std::string("mutter's idle monitor did not answer ") + member +
                               " within " + std::to_string(kFirstAnswerLimit.count()) + " s");
    }
    throw std::runtime_error(std::string("mutter's idle monitor refused ") + member + ": " + why);
  }
};

namespace {

MutterIdle::Bus& StateOf(void* data) {
  return *static_cast<MutterIdle::Bus*>(data);
}

int OnWatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
  MutterIdle::Bus& state = StateOf(data);
  std::uint32_t id = 0;
  if (state.message_read(message, "u", &id) < 0) return 0;
  if (id == state.idle_watch) {
    state.changes.push_back(IdleChange::Idle);
    // Added once processing is over: no call from inside a callback.
    state.want_active_watch = true;
  } else if (state.active_watch && id == *state.active_watch) {
    // A user-active watch fires once and is gone.
    state.active_watch.reset();
    state.changes.push_back(IdleChange::Active);
  }
  return 0;
}

int OnNameOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
  MutterIdle::Bus& state = StateOf(data);
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  // Any client may send this signal to us directly; only the bus's own
  // says who owns a name. (A unicast signal reaches us whatever the match
  // rule's sender.)
  const char* sender = state.message_get_sender(message);
  if (sender == nullptr || std::strcmp(sender, kBusName) != 0) return 0;
  if (state.message_read(message, "sss", &name, &old_owner, &new_owner) < 0) return 0;
  if (std::strcmp(name, kMonitorName) == 0 && state.owner != new_owner) state.owner_lost = true;
  return 0;
}

}  // namespace

MutterIdle::MutterIdle() : bus_(std::make_unique<Bus>()) {
  Bus& state = *bus_;
  const int opened = state.open_user(&state.bus);
  if (opened < 0) {
    state.bus = nullptr;
    throw std::runtime_error("no session bus");
  }
  // Each call's answer, the first ones above all, is waited for no longer
  // than a connection's first answer: a monitor that took the call and
  // never answers is then given up (25 s by default).
  const auto limit_us =
      std::chrono::duration_cast<std::chrono::microseconds>(kFirstAnswerLimit).count();
  state.set_method_call_timeout(state.bus, static_cast<std::uint64_t>(limit_us));
  const std::optional<std::string> owner = state.OwnerOf(kMonitorName);
  if (!owner) throw std::runtime_error(std::string("no ") + kMonitorName + " on the session bus");
  state.owner = *owner;
}

// Defined here, where Bus is complete, as unique_ptr needs the full type to delete it.
MutterIdle::~MutterIdle() = default;

void MutterIdle::Watch(std::chrono::milliseconds duration) {
  Bus& state = *bus_;
  int result = state.match_signal(state.bus, nullptr, kBusName, kBusPath, kBusName,
                                  "NameOwnerChanged", OnNameOwnerChanged, &state);
  if (result >= 0) {
    result = state.match_signal(state.bus, nullptr, state.owner.c_str(), kMonitorPath, kMonitorName,
                                "WatchFired", OnWatchFired, &state);
  }
  if (result < 0) {
    throw std::runtime_error(std::string("cannot follow mutter's idle monitor: ") +
                             std::strerror(-result));
  }
  state.idle_watch =
      state.AddWatch("AddIdleWatch", "t", static_cast<std::uint64_t>(duration.count()));
}

pollfd MutterIdle::Prepare(int& timeout_ms) {
  Bus& state = *bus_;
  std::uint64_t until_us = 0;
  if (state.get_timeout(state.bus, &until_us) >= 0) timeout_ms = WaitForBus(until_us, timeout_ms);
  const int events = state.get_events(state.bus);
  return {state.get_fd(state.bus), static_cast<short>(events < 0 ? POLLIN : events), 0};
}

std::vector<IdleChange> MutterIdle::Process(short) {
  Bus& state = *bus_;
  // Everything queued or readable, whatever woke the wait.
  while (true) {
    const int result = state.process(state.bus, nullptr);
    if (result < 0) {
      throw std::runtime_error(std::string("the session bus has gone: ") + std::strerror(-result));
    }
    if (result == 0) break;
  }
  if (state.owner_lost) throw std::runtime_error("mutter's idle monitor has left the session bus");
  if (state.want_active_watch) {
    state.want_active_watch = false;
    state.active_watch = state.AddWatch("AddUserActiveWatch", "");
  }
  std::vector<IdleChange> changes;
  changes.swap(state.changes);
  return changes;
}

bool MutterIdle::Inhibited() {
  Bus& state = *bus_;
  // No session manager on the bus (mutter alone): nothing can inhibit. It
  // is called by its unique name, so that a call never starts one.
  const std::optional<std::string> session = state.OwnerOf(kSessionName);
  if (!session) return false;
  std::string why;
  const Bus::Reply reply = state.Call(why, session->c_str(), kSessionPath, kSessionName,
                                      "IsInhibited", "u", kInhibitIdle);
  int inhibited = 0;
  return reply && state.message_read(reply.get(), "b", &inhibited) >= 0 && inhibited != 0;
}

}  // namespace zelvar::platform

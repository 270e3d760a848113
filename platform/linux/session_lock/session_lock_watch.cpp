/*
 * Keeps a running answer to whether the session is locked, built from D-Bus messages that sd-bus
 * hands to callbacks. Open connects the buses and starts one Followed object per source; each
 * subscribes, learns who owns its name, then asks that owner for its state. The caller repeats
 * Prepare, a poll and Process, and the replies and signals are dispatched from Process. Callbacks
 * only update fields in the sources and the shared lock_came flag, which Locked and TakeLockCame
 * read afterwards.
 */
#include "platform/linux/session_lock/session_lock_watch.h"

#include <sys/epoll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/idle/sd_bus_calls.h"

namespace zelvar::platform {
namespace {

constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kLogindName = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kLogindSession = "org.freedesktop.login1.Session";
// A source that has not answered by then counts as unlocked until it signals.
constexpr std::uint64_t kCallTimeoutUs = 5'000'000;

}  // namespace

// The sd-bus calls used, looked up once.
struct SessionLockCalls {
  // Members are built in the order of declaration, so the library is there before the ones below.
  LoadedLibrary library{kSdBusLibrary};
  ZELVAR_SD_BUS(open_user);
  ZELVAR_SD_BUS(open_system);
  ZELVAR_SD_BUS(close_unref);
  ZELVAR_SD_BUS(set_method_call_timeout);
  ZELVAR_SD_BUS(get_fd);
  ZELVAR_SD_BUS(get_events);
  ZELVAR_SD_BUS(get_timeout);
  ZELVAR_SD_BUS(process);
  ZELVAR_SD_BUS(add_match_async);
  ZELVAR_SD_BUS(match_signal_async);
  ZELVAR_SD_BUS(call_method_async);
  ZELVAR_SD_BUS(message_get_sender);
  ZELVAR_SD_BUS(message_get_path);
  ZELVAR_SD_BUS(message_is_method_error);
  ZELVAR_SD_BUS(message_read);
  ZELVAR_SD_BUS(message_skip);
  ZELVAR_SD_BUS(message_enter_container);
  ZELVAR_SD_BUS(message_exit_container);
};

namespace {

// An empty `expected` matches nothing. So while a source has no known owner, or no session path,
// no message passes as its own.
bool Same(const char* text, const std::string& expected) {
  return text != nullptr && !expected.empty() && expected == text;
}

// One name on a bus whose owner is followed: found by GetNameOwner, changed
// by NameOwnerChanged from the bus itself. Messages of the source count only
// when their sender is that owner.
class Followed {
 public:
  // Keeps the pointer `name` and the reference `sd` without copying, so both must outlive the
  // object; the names passed in this file are literals.
  Followed(const SessionLockCalls& sd, sd_bus* bus, const char* name)
      : sd_(sd), bus_(bus), name_(name) {}
  virtual ~Followed() = default;
  Followed(const Followed&) = delete;
  Followed& operator=(const Followed&) = delete;

  // Installs the source's matches and asks who owns the name. The matches
  // go first, so that no change between the two is missed.
  void Start() {
    // arg0 makes the bus filter by name, so changes of other names' owners do not wake the
    // program.
    const std::string rule = std::string("type='signal',sender='") + kBusName + "',path='" +
                             kBusPath + "',interface='" + kBusName +
                             "',member='NameOwnerChanged',arg0='" + name_ + "'";
    // With no slot asked for, the subscription lives as long as the bus connection and keeps
    // `this`. The object must therefore outlive the bus, which State's destructor sees to.
    sd_.add_match_async(bus_, nullptr, rule.c_str(), OnNameOwnerChanged, nullptr, this);
    AddMatches();
    sd_.call_method_async(bus_, nullptr, kBusName, kBusPath, kBusName, "GetNameOwner", OnOwnerReply,
                          this, "s", name_);
  }
  // Whether it says the session is locked or blanked now.
  virtual bool Locked() const = 0;
  // The bus has gone: nothing more comes from it.
  void Drop() { SetOwner(""); }

 protected:
  // Called once, from Start, before any owner is known. Matches cannot name the owner, so the
  // callbacks check the sender themselves.
  virtual void AddMatches() = 0;
  // The owner changed; `owner()` is the new one, empty when none. What the
  // old one said no longer counts.
  virtual void OwnerChanged() = 0;

  bool FromOwner(sd_bus_message* message) const {
    return Same(sd_.message_get_sender(message), owner_);
  }
  bool IsError(sd_bus_message* message) const {
    return sd_.message_is_method_error(message, nullptr) != 0;
  }
  const std::string& owner() const { return owner_; }

  const SessionLockCalls& sd_;
  sd_bus* bus_;

 private:
  void SetOwner(const std::string& owner) {
    // Stored before the call, since the overrides read owner() to decide whom to ask. With an
    // empty owner they reset their state and ask nobody.
    owner_ = owner;
    OwnerChanged();
  }

  static int OnOwnerReply(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<Followed*>(data);
    const char* owner = nullptr;
    // No owner (an error reply): the name may still come.
    if (self.IsError(message) || self.sd_.message_read(message, "s", &owner) < 0) return 0;
    if (!Same(self.sd_.message_get_sender(message), kBusName)) return 0;
    // NameOwnerChanged may have brought the same owner already. Setting it again would wipe the
    // state learned since and repeat the queries.
    if (self.owner_ != owner) self.SetOwner(owner);
    return 0;
  }

  static int OnNameOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<Followed*>(data);
    if (!Same(self.sd_.message_get_sender(message), kBusName)) return 0;
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (self.sd_.message_read(message, "sss", &name, &old_owner, &new_owner) < 0) return 0;
    // When the name is given up, new_owner is an empty string, and that resets the source to
    // unlocked.
    if (std::strcmp(name, self.name_) == 0 && self.owner_ != new_owner) self.SetOwner(new_owner);
    return 0;
  }

  const char* name_;
  std::string owner_;
};

// A screen saver service (GNOME's, or the freedesktop one KDE and others
// serve): active while the desktop is blanked or locked.
class ScreenSaverService final : public Followed {
 public:
  // The service's name also serves as its interface name. `paths` lists the object paths to try.
  ScreenSaverService(const SessionLockCalls& sd, sd_bus* bus, const char* name,
                     std::vector<const char*> paths)
      : Followed(sd, bus, name), interface_(name), paths_(std::move(paths)) {}

  bool Locked() const override { return active_; }

 private:
  void AddMatches() override {
    sd_.match_signal_async(bus_, nullptr, nullptr, nullptr, interface_, "ActiveChanged",
                           OnActiveChanged, nullptr, this);
  }
  void OwnerChanged() override {
    // Cleared before asking: until the new owner answers, the source counts as unlocked.
    active_ = false;
    if (owner().empty()) return;
    // Asks on each path, as it is not known which one this owner serves; an error from the others
    // is ignored in OnActiveReply.
    for (const char* path : paths_) {
      sd_.call_method_async(bus_, nullptr, owner().c_str(), path, interface_, "GetActive",
                            OnActiveReply, this, "");
    }
  }
  // The subscription names no path, so signals from other objects of the same owner are sorted out
  // here.
  bool OnPath(sd_bus_message* message) const {
    const char* path = sd_.message_get_path(message);
    if (path == nullptr) return false;
    for (const char* known : paths_) {
      if (std::strcmp(path, known) == 0) return true;
    }
    return false;
  }
  static int OnActiveChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    // `data` is the pointer passed as `this` from this class, so it is cast straight back to this
    // class and not to Followed.
    auto& self = *static_cast<ScreenSaverService*>(data);
    int active = 0;
    if (!self.FromOwner(message) || !self.OnPath(message)) return 0;
    // A signal reports a change, so it sets the state both ways, unlike a reply.
    if (self.sd_.message_read(message, "b", &active) >= 0) self.active_ = active != 0;
    return 0;
  }
  static int OnActiveReply(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<ScreenSaverService*>(data);
    int active = 0;
    // An error: this path is not served (each service serves one of them).
    if (self.IsError(message) || !self.FromOwner(message)) return 0;
    // A reply can only turn the state on. If one path answers true and the other false, the false
    // must not undo the true, whichever comes last.
    if (self.sd_.message_read(message, "b", &active) >= 0 && active != 0) {
      self.active_ = true;
    }
    return 0;
  }

  const char* interface_;
  std::vector<const char*> paths_;
  bool active_ = false;
};

// logind's session of this process: LockedHint while its locker holds it,
// and Lock, logind asking the session's locker to lock now (a lock-session
// request, or before the machine sleeps).
class LogindSession final : public Followed {
 public:
  // lock_came belongs to State, which sits on the heap and outlives its sources, so the reference
  // stays valid when the State pointer is moved.
  LogindSession(const SessionLockCalls& sd, sd_bus* bus, bool& lock_came)
      : Followed(sd, bus, kLogindName), lock_came_(lock_came) {}

  bool Locked() const override { return locked_hint_; }

 private:
  void AddMatches() override {
    sd_.match_signal_async(bus_, nullptr, nullptr, nullptr, kLogindSession, "Lock", OnLock, nullptr,
                           this);
    // The first argument of PropertiesChanged is the interface whose properties changed; arg0
    // limits the signals to those of the session interface.
    const std::string rule = std::string("type='signal',interface='") + kPropertiesInterface +
                             "',member='PropertiesChanged',arg0='" + kLogindSession + "'";
    sd_.add_match_async(bus_, nullptr, rule.c_str(), OnPropertiesChanged, nullptr, this);
  }
  void OwnerChanged() override {
    locked_hint_ = false;
    // With the path empty, OfSession and OfSessionReply refuse everything until the new owner has
    // named the session again.
    session_path_.clear();
    if (owner().empty()) return;
    const char* id = std::getenv("XDG_SESSION_ID");
    // An empty variable counts as unset, and the session is then looked up by process id.
    if (id != nullptr && *id != '\0') {
      sd_.call_method_async(bus_, nullptr, owner().c_str(), kLogindPath, kLogindManager,
                            "GetSession", OnSessionReply, this, "s", id);
    } else {
      sd_.call_method_async(bus_, nullptr, owner().c_str(), kLogindPath, kLogindManager,
                            "GetSessionByPID", OnSessionReply, this, "u",
                            static_cast<std::uint32_t>(getpid()));
    }
  }
  bool OfSession(sd_bus_message* message) const {
    return FromOwner(message) && Same(sd_.message_get_path(message), session_path_);
  }
  static int OnSessionReply(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<LogindSession*>(data);
    const char* path = nullptr;
    // No session (a process outside any, as under ssh or cron): nothing to follow.
    if (self.IsError(message) || !self.FromOwner(message)) return 0;
    if (self.sd_.message_read(message, "o", &path) < 0) return 0;
    // Stored before the query, because OnLockedHintReply needs a known path. A change signalled
    // earlier was dropped for want of that path, but the query is sent after it and so returns the
    // newer value.
    self.session_path_ = path;
    self.sd_.call_method_async(self.bus_, nullptr, self.owner().c_str(), path, kPropertiesInterface,
                               "Get", OnLockedHintReply, &self, "ss", kLogindSession, "LockedHint");
    return 0;
  }
  static int OnLockedHintReply(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<LogindSession*>(data);
    int locked = 0;
    if (self.IsError(message) || !self.OfSessionReply(message)) return 0;
    if (self.sd_.message_read(message, "v", "b", &locked) >= 0) self.locked_hint_ = locked;
    return 0;
  }
  // Replies carry no object path, unlike signals, so this checks the sender and that a session is
  // known.
  bool OfSessionReply(sd_bus_message* message) const {
    return FromOwner(message) && !session_path_.empty();
  }
  static int OnLock(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<LogindSession*>(data);
    // Only notes the request: Locked() stays as it is until a source reports an actual lock.
    if (self.OfSession(message)) self.lock_came_ = true;
    return 0;
  }
  static int OnPropertiesChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<LogindSession*>(data);
    if (!self.OfSession(message)) return 0;
    const SessionLockCalls& sd = self.sd_;
    const char* interface = nullptr;
    if (sd.message_read(message, "s", &interface) < 0) return 0;
    // The message reads "s", then an array of name and value pairs, then the invalidated names.
    // Entering the array puts the reads inside it.
    if (sd.message_enter_container(message, 'a', "{sv}") <= 0) return 0;
    // Returns 0 at the end of the array, which ends the loop.
    while (sd.message_enter_container(message, 'e', "sv") > 0) {
      const char* property = nullptr;
      if (sd.message_read(message, "s", &property) < 0) return 0;
      int locked = 0;
      if (std::strcmp(property, "LockedHint") == 0) {
        if (sd.message_read(message, "v", "b", &locked) < 0) return 0;
        self.locked_hint_ = locked != 0;
      } else if (sd.message_skip(message, "v") < 0) {
        return 0;
      }
      if (sd.message_exit_container(message) < 0) return 0;
    }
    // Invalidated properties (the array that follows) are not used by
    // logind for LockedHint, which it always sends with its value.
    return 0;
  }

  bool& lock_came_;
  std::string session_path_;
  bool locked_hint_ = false;
};

}  // namespace

// Everything behind the watch: the library calls, the two buses, their sources and the flags. It
// stays at one address for life, since sources hold references into it.
struct SessionLockWatch::State {
  explicit State(std::unique_ptr<SessionLockCalls> calls) : sd(std::move(calls)) {}
  ~State() {
    for (Bus& bus : buses) {
      // Emptying the list first keeps Close from calling Drop on the sources. The buses are closed
      // here, in the body, while the source objects still exist, because the subscriptions point
      // at them.
      bus.sources.clear();
      Close(bus);
    }
    // Last, since Close still removes descriptors from this set.
    if (epoll_fd >= 0) close(epoll_fd);
  }

  struct Bus {
    sd_bus* bus = nullptr;
    int fd = -1;
    // Not owned: the objects belong to State::sources and stay there after the bus is closed.
    std::vector<Followed*> sources;
  };

  bool AnyLocked() const {
    for (const auto& source : sources) {
      if (source->Locked()) return true;
    }
    return false;
  }
  void Close(Bus& bus) {
    if (bus.bus == nullptr) return;
    // Drop empties the owner, so these sources read as unlocked from now on and a dead bus cannot
    // leave the session looking locked.
    for (Followed* source : bus.sources) source->Drop();
    bus.sources.clear();
    // Taken out of the epoll set before close_unref, which closes the descriptor.
    if (bus.fd >= 0) epoll_ctl(epoll_fd, EPOLL_CTL_DEL, bus.fd, nullptr);
    sd->close_unref(bus.bus);
    bus.bus = nullptr;
    bus.fd = -1;
  }
  // Opens a bus and registers it for the wait; false when it cannot be had.
  bool Add(int (*open)(sd_bus**), Bus& bus) {
    sd_bus* opened = nullptr;
    if (open(&opened) < 0 || opened == nullptr) return false;
    // Set before any source makes a call, so that every query on this bus has the limit.
    sd->set_method_call_timeout(opened, kCallTimeoutUs);
    bus.bus = opened;
    bus.fd = sd->get_fd(opened);
    // Registered with no events wanted yet; Prepare fills them in before each wait.
    epoll_event event{};
    event.data.fd = bus.fd;
    // On failure `bus` goes back to null and -1, the state that Prepare, Process and Close take as
    // no bus.
    if (bus.fd < 0 || epoll_ctl(epoll_fd, EPOLL_CTL_ADD, bus.fd, &event) != 0) {
      sd->close_unref(opened);
      bus.bus = nullptr;
      bus.fd = -1;
      return false;
    }
    return true;
  }
  void Follow(Bus& bus, std::unique_ptr<Followed> source) {
    bus.sources.push_back(source.get());
    // Start hands out the object's address. Moving the unique_ptr afterwards does not move the
    // object, so that address stays good.
    source->Start();
    sources.push_back(std::move(source));
  }

  std::unique_ptr<SessionLockCalls> sd;
  int epoll_fd = -1;
  std::array<Bus, 2> buses;  // the session bus, the system bus
  std::vector<std::unique_ptr<Followed>> sources;
  bool lock_came = false;
  // The answer at the end of the last Process, kept to notice the step from unlocked to locked.
  bool was_locked = false;
};

std::unique_ptr<SessionLockWatch> SessionLockWatch::Open() {
  std::unique_ptr<SessionLockCalls> calls;
  try {
    calls = std::make_unique<SessionLockCalls>();
  } catch (const std::runtime_error&) {
    // Without the library there is nothing to ask, so the caller gets no watch instead of an
    // exception.
    return nullptr;
  }
  auto state = std::make_unique<State>(std::move(calls));
  state->epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  if (state->epoll_fd < 0) return nullptr;
  const SessionLockCalls& sd = *state->sd;
  State::Bus& session = state->buses[0];
  State::Bus& system = state->buses[1];
  // One bus is enough: if this one cannot be had, its sources are not created and the other is
  // still tried.
  if (state->Add(sd.open_user, session)) {
    state->Follow(session, std::make_unique<ScreenSaverService>(
                               sd, session.bus, "org.gnome.ScreenSaver",
                               std::vector<const char*>{"/org/gnome/ScreenSaver"}));
    state->Follow(session,
                  std::make_unique<ScreenSaverService>(
                      sd, session.bus, "org.freedesktop.ScreenSaver",
                      std::vector<const char*>{"/org/freedesktop/ScreenSaver", "/ScreenSaver"}));
  }
  if (state->Add(sd.open_system, system)) {
    state->Follow(system, std::make_unique<LogindSession>(sd, system.bus, state->lock_came));
  }
  if (session.bus == nullptr && system.bus == nullptr) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<SessionLockWatch>(new SessionLockWatch(std::move(state)));
}

SessionLockWatch::SessionLockWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

SessionLockWatch::~SessionLockWatch() = default;

pollfd SessionLockWatch::Prepare(int& timeout_ms) {
  State& state = *state_;
  const SessionLockCalls& sd = *state.sd;
  for (State::Bus& bus : state.buses) {
    if (bus.bus == nullptr) continue;
    const int events = sd.get_events(bus.bus);
    epoll_event event{};
    // The poll bits for input and output have the same values in epoll on Linux, so they pass over
    // unchanged. If sd-bus reports an error, input is still awaited, which lets Process run and
    // find the broken bus.
    event.events = static_cast<std::uint32_t>(events < 0 ? POLLIN : events);
    event.data.fd = bus.fd;
    epoll_ctl(state.epoll_fd, EPOLL_CTL_MOD, bus.fd, &event);
    std::uint64_t until_us = 0;
    // timeout_ms goes through both buses in turn, the second starting from what the first left.
    // The time from sd-bus is a point on the clock, not a duration.
    if (sd.get_timeout(bus.bus, &until_us) >= 0) timeout_ms = WaitForBus(until_us, timeout_ms);
  }
  // An epoll descriptor is itself readable when something in its set is ready, so this one stands
  // for both buses.
  return {state.epoll_fd, POLLIN, 0};
}

void SessionLockWatch::Process() {
  State& state = *state_;
  for (State::Bus& bus : state.buses) {
    // Handles messages until none is left: a positive result means there may be more, 0 that the
    // bus is idle. A negative one closes the bus.
    while (bus.bus != nullptr) {
      const int result = state.sd->process(bus.bus, nullptr);
      if (result < 0) state.Close(bus);
      if (result <= 0) break;
    }
  }
  const bool locked = state.AnyLocked();
  // Only the step from unlocked to locked counts. If the screen saver is active and LockedHint
  // then turns true, the answer was true already and nothing new is noted. The first Process that
  // finds a lock does count, since was_locked starts false.
  if (locked && !state.was_locked) state.lock_came = true;
  state.was_locked = locked;
}

bool SessionLockWatch::Locked() const {
  // Reads what the callbacks last stored, so the answer is as recent as the last Process.
  return state_->AnyLocked();
}

bool SessionLockWatch::TakeLockCame() {
  const bool came = state_->lock_came;
  // Cleared on reading, so several locks between two calls are reported as one.
  state_->lock_came = false;
  return came;
}

}  // namespace zelvar::platform

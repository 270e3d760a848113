/*
 * Exercises both holds and their combination against the real kernel: real lock files, sockets, a
 * forked process and environment variables. Each test gets a fresh private folder from the
 * fixture, which serves as the lock folder or as XDG_RUNTIME_DIR, so tests do not meet each
 * other's guards. Releases are tested by destroying a guard and then acquiring the same name with
 * another object.
 */
#include "platform/linux/named_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace zelvar::platform {
namespace {

// Sets an environment variable for a scope, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* saved = std::getenv(name);
    // Copied, because setenv may invalidate the pointer that getenv returned. An empty optional
    // means the variable was not set, which the destructor must tell apart from a variable set to
    // an empty value.
    if (saved != nullptr) saved_ = saved;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Kept as a bare pointer, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> saved_;
};

class NamedGuardTest : public testing::Test {
 protected:
  NamedGuardTest() {
    // mkdtemp replaces the X's in place, so it needs a writable string. The folder it makes has
    // mode 0700, as IsPrivateFolder demands.
    std::string pattern = (std::filesystem::temp_directory_path() / "guard-test-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~NamedGuardTest() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

TEST_F(NamedGuardTest, TheFirstHolderWinsUntilItLetsGo) {
  auto first = std::make_unique<NamedGuard>();
  NamedGuard second;
  EXPECT_EQ(first->Acquire(folder_, "ScreensaverSemaphore"), GuardResult::Created);
  // An flock belongs to the opening of the file, so a second opening conflicts even inside one
  // process. The failed attempt leaves the second guard empty, and it can still take another name
  // below.
  EXPECT_EQ(second.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::AlreadyExists);
  EXPECT_EQ(second.Acquire(folder_, "OtherName"), GuardResult::Created);
  first.reset();
  NamedGuard third;
  EXPECT_EQ(third.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::Created);
}

TEST_F(NamedGuardTest, AnotherProcessSeesItHeldAndItIsGoneWithTheHolder) {
  NamedGuard held;
  ASSERT_EQ(held.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::Created);
  auto result_in_child = [&] {
    const pid_t pid = fork();
    // The child opens the file anew, so it competes with the lock instead of sharing the inherited
    // one. Its result travels back as the exit status, and _exit keeps it from running the
    // fixture's destructor, which would delete the parent's folder.
    if (pid == 0) {
      NamedGuard other;
      _exit(static_cast<int>(other.Acquire(folder_, "ScreensaverSemaphore")));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<GuardResult>(WEXITSTATUS(status));
  };
  EXPECT_EQ(result_in_child(), GuardResult::AlreadyExists);
}

TEST_F(NamedGuardTest, RefusesNamesThatAreNotPlainFileNames) {
  NamedGuard guard;
  // One case for each reason: empty, a way out of the folder, a subfolder, a leading dot, a space.
  for (const char* name : {"", "../x", "a/b", ".hidden", "with space"}) {
    EXPECT_EQ(guard.Acquire(folder_, name), GuardResult::Failed) << name;
  }
}

TEST_F(NamedGuardTest, RefusesALinkInPlaceOfTheLockFile) {
  const std::string target = folder_ + "/elsewhere";
  // The link points at a file that does not exist. Following it with O_CREAT would make that file,
  // which is why its absence is checked at the end.
  ASSERT_EQ(symlink(target.c_str(), (folder_ + "/ScreensaverSemaphore.lock").c_str()), 0);
  NamedGuard guard;
  EXPECT_EQ(guard.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::Failed);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(NamedGuardTest, APrivateFolderIsARealFolderOfThisUserWithMode0700) {
  EXPECT_TRUE(IsPrivateFolder(folder_, false));  // mkdtemp makes it 0700

  const std::string made = folder_ + "/made";
  EXPECT_FALSE(IsPrivateFolder(made, false));
  EXPECT_TRUE(IsPrivateFolder(made, true));
  struct stat info {};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  const std::string open_to_all = folder_ + "/open";
  ASSERT_EQ(mkdir(open_to_all.c_str(), 0700), 0);
  // Set by chmod, since the umask could narrow the mode given to mkdir. With create set, an
  // existing folder is judged as it is and its mode is not repaired.
  ASSERT_EQ(chmod(open_to_all.c_str(), 0755), 0);
  EXPECT_FALSE(IsPrivateFolder(open_to_all, true));

  const std::string link = folder_ + "/link";
  // The target is a folder that passed above, so the link alone is the reason for the refusal.
  ASSERT_EQ(symlink(made.c_str(), link.c_str()), 0);
  EXPECT_FALSE(IsPrivateFolder(link, true));

  const std::string file = folder_ + "/file";
  ASSERT_EQ(close(open(file.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  EXPECT_FALSE(IsPrivateFolder(file, true));
  // Refused before mkdir is reached, so nothing is made in the working directory.
  EXPECT_FALSE(IsPrivateFolder("relative/path", true));
}

TEST_F(NamedGuardTest, GuardsLiveInThePrivateRuntimeFolder) {
  const ScopedVariable runtime("XDG_RUNTIME_DIR", folder_);
  EXPECT_EQ(GuardFolder(), folder_);
}

TEST_F(NamedGuardTest, HeldGuardsKeepWhatTheyCreateInTheRuntimeFolder) {
  const ScopedVariable runtime("XDG_RUNTIME_DIR", folder_);
  {
    HeldGuards held;
    EXPECT_EQ(held.Create("ScreensaverSemaphore"), GuardResult::Created);
    // The second call finds the socket of the first: the probe connects, sees the same user id and
    // reports AlreadyExists before the lock file is tried.
    EXPECT_EQ(held.Create("ScreensaverSemaphore"), GuardResult::AlreadyExists);
    EXPECT_EQ(held.Create("../x"), GuardResult::Failed);
    // Going to the file directly shows that Create took the lock as well as the socket.
    NamedGuard other;
    EXPECT_EQ(other.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::AlreadyExists);
  }
  // The end of the block destroyed the held guards, so the lock is free although its file is still
  // in the folder.
  NamedGuard after;
  EXPECT_EQ(after.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::Created);
}

// A name unique to this test run, so that runs beside it never meet it.
std::string UniqueSocketName(const std::string& folder) {
  // The process id sets parallel runs apart, and the random folder name sets the tests of one run
  // apart. The runtime folder plays no part, because this name goes straight to SocketGuard.
  return "guard-test-" + std::to_string(getpid()) + "-" +
         std::filesystem::path(folder).filename().string();
}

TEST_F(NamedGuardTest, TheSocketNameIsHeldUntilItsHolderLetsGo) {
  const std::string name = UniqueSocketName(folder_);
  auto first = std::make_unique<SocketGuard>();
  SocketGuard second;
  EXPECT_EQ(first->Acquire(name), GuardResult::Created);
  EXPECT_EQ(second.Acquire(name), GuardResult::AlreadyExists);
  EXPECT_EQ(second.Acquire(name + "-other"), GuardResult::Created);
  // Closing the only descriptor frees an abstract name at once; there is no socket file to remove.
  first.reset();
  SocketGuard third;
  EXPECT_EQ(third.Acquire(name), GuardResult::Created);
}

// A name bound by someone who never listens cannot be told apart from a
// stranger's: it is no guard, and the file lock has to do.
TEST_F(NamedGuardTest, ASocketNameBoundWithoutListeningIsNoGuard) {
  const std::string name = UniqueSocketName(folder_);
  const int squatter = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(squatter, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&address),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
            0);
  SocketGuard guard;
  // Each try finds the name in use and its connection refused, so this call goes through all the
  // retries, about 100 ms, before it gives up.
  EXPECT_EQ(guard.Acquire(name), GuardResult::Failed);
  close(squatter);
}

// The names differ by user and by runtime folder, never by anything else.
TEST_F(NamedGuardTest, TheSocketNameCarriesTheUserAndTheRuntimeFolder) {
  const ScopedVariable runtime("XDG_RUNTIME_DIR", folder_);
  const std::optional<std::string> here = GuardSocketName("ScreensaverSemaphore");
  // Set directly, as the ScopedVariable above still puts back the value from before the test. The
  // folder does not exist and need not, since only its path is hashed.
  setenv("XDG_RUNTIME_DIR", (folder_ + "/elsewhere").c_str(), 1);
  const std::optional<std::string> elsewhere = GuardSocketName("ScreensaverSemaphore");
  ASSERT_TRUE(here && elsewhere);
  EXPECT_EQ(here->rfind("zelvar-" + std::to_string(geteuid()) + "-", 0), 0u) << *here;
  EXPECT_TRUE(here->ends_with("-ScreensaverSemaphore")) << *here;
  EXPECT_NE(*here, *elsewhere);
  // 120 characters are over the 107 that fit, even before the prefix is added.
  EXPECT_FALSE(GuardSocketName(std::string(120, 'x')));
}

// A saver that could hold only the lock file (another user had the socket's
// name then) still turns the next saver away once that name is free again.
TEST_F(NamedGuardTest, ALockFileHeldAloneStillTurnsTheNextSaverAway) {
  const ScopedVariable runtime("XDG_RUNTIME_DIR", folder_);
  {
    NamedGuard file_only;
    ASSERT_EQ(file_only.Acquire(folder_, "ScreensaverSemaphore"), GuardResult::Created);
    HeldGuards next;
    // The socket's name is free here, so Create binds it first and is then turned away by the file
    // lock.
    EXPECT_EQ(next.Create("ScreensaverSemaphore"), GuardResult::AlreadyExists);
  }
  HeldGuards after;
  // Works only if the refused attempt kept no socket: its object is gone by now, and so is the
  // lock of the first holder.
  EXPECT_EQ(after.Create("ScreensaverSemaphore"), GuardResult::Created);
}

}  // namespace
}  // namespace zelvar::platform

#include "platform/core/Desktop.h"

#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace engine::desktop {

bool openUrl(const std::string& url) {
    // The arguments are made before forking: after fork the child only calls exec.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // Two forks, so the browser's launcher belongs to init and the game never waits on it nor
    // leaves a zombie behind.
    const pid_t child = fork();
    if (child < 0) {
        Log::error("cannot start xdg-open: fork failed");
        return false;
    }
    if (child == 0) {
        const pid_t launcher = fork();
        if (launcher == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(launcher < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::error("cannot start xdg-open: the launcher could not fork");
        return false;
    }
    return true;
}

namespace {

// $HOME, else the user's home in the password database: a session started without HOME (a
// service, `env -i`) still saves in the player's home, never in whatever folder it started in.
// Empty when neither names an absolute folder.
std::filesystem::path homeDir() {
    const char* home = std::getenv("HOME");
    if (home && std::filesystem::path(home).is_absolute()) return home;
    const passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && std::filesystem::path(user->pw_dir).is_absolute())
        return user->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path userDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / "gravelight";
    }
    const std::filesystem::path home = homeDir();
    if (home.empty()) return {};
    return home / ".local" / "share" / "gravelight";
}

bool hasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::filesystem::path systemFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::filesystem::path contentDir(const std::filesystem::path& built) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / "share" / "gravelight" / "content";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return built;
}

}  // namespace engine::desktop

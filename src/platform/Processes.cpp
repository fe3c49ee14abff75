#include "platform/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace plat {

namespace {

std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Where execvp would find the program; empty folders in PATH (the current one) are skipped.
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view dir = path.substr(0, colon);
        path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
        if (dir.empty()) continue;
        std::string candidate = std::string(dir) + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

// The program starts with no blocked and no ignored signals, whatever this process uses.
struct SpawnAttributes {
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
    posix_spawnattr_t attr;
};

struct OutputPipe {
    OutputPipe() { ok = pipe2(fd, O_CLOEXEC) == 0; }
    ~OutputPipe() { closeRead(); closeWrite(); }
    void closeRead() { if (fd[0] >= 0) close(fd[0]); fd[0] = -1; }
    void closeWrite() { if (fd[1] >= 0) close(fd[1]); fd[1] = -1; }
    int fd[2] = {-1, -1};
    bool ok = false;
};

// Reads what is there now; false at the end of the output.
bool readSome(int fd, std::string& out) {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) out.append(buf, std::size_t(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

// Collects output until it ends, the program exits or the time is up. Returns the status,
// or -1 when the program had to be killed.
int collect(pid_t pid, int fd, std::chrono::milliseconds limit, std::string& out) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            waitFor(pid);
            return -1;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(std::min<long long>(left.count(), 50))) > 0 && !readSome(fd, out)) break;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A helper it left behind may keep the pipe open: take what is there and stop.
            fcntl(fd, F_SETFL, O_NONBLOCK);
            while (readSome(fd, out)) {}
            return status;
        }
    }
    return waitFor(pid);
}

}  // namespace

ProcessRunner::Result SpawnRunner::run(const std::vector<std::string>& args) {
    Result result;
    OutputPipe out;
    if (args.empty() || !out.ok) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
#if defined(__GLIBC_PREREQ) && __GLIBC_PREREQ(2, 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    SpawnAttributes attributes;
    std::vector<char*> argv = argvOf(args);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes.attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    out.closeWrite();
    if (failed) return result;
    const int status = collect(pid, out.fd[0], limit_, result.output);
    result.ok = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

bool SpawnRunner::start(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    // Everything the children need is made here: between fork and exec only
    // async-signal-safe calls are allowed in a process with threads.
    const std::string path = findProgram(args[0]);
    if (path.empty()) return false;
    std::vector<char*> argv = argvOf(args);
    char** env = environ;
    OutputPipe report;  // carries errno when exec fails
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (!report.ok || devNull < 0) {
        if (devNull >= 0) close(devNull);
        return false;
    }

    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        dup2(devNull, 0);
#ifdef CLOSE_RANGE_CLOEXEC
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // no descriptor of ours outlives the exec
#endif
        execve(path.c_str(), argv.data(), env);
        const int e = errno;
        [[maybe_unused]] ssize_t w = write(report.fd[1], &e, sizeof e);
        _exit(127);
    }
    close(devNull);
    report.closeWrite();
    if (child < 0) return false;
    const int status = waitFor(child);
    int execError = 0;
    ssize_t n;
    while ((n = read(report.fd[0], &execError, sizeof execError)) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace plat

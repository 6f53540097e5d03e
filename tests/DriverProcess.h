#pragma once
// Runs build/bin/tornado --driver as a child process and talks to it line by line, as a script
// or a bug report would.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

extern char** environ;

class DriverProcess {
public:
    explicit DriverProcess(std::vector<std::string> args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0); // log lines
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string exe = std::string(TORNADO_BIN_DIR) + "/tornado";
        args.insert(args.begin(), {exe, "--driver"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + exe);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~DriverProcess() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    /// Sends one request and returns the answer.
    nlohmann::json Send(const nlohmann::json& request) { return SendLine(request.dump()); }
    /// Sends a raw line (which need not be JSON) and returns the answer.
    nlohmann::json SendLine(const std::string& text) {
        std::string line = text + "\n";
        fputs(line.c_str(), to_);
        fflush(to_);
        std::string answer;
        int c;
        while ((c = fgetc(from_)) != EOF && c != '\n') answer.push_back(static_cast<char>(c));
        if (answer.empty()) throw std::runtime_error("the driver closed its output");
        return nlohmann::json::parse(answer);
    }
    /// Sends quit and returns the exit status.
    int Quit() {
        Send({{"op", "quit"}});
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

#include "platform/bridge/HostConnection.h"
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include "platform/bridge/HostBridge.h"
#include "platform/engine/Engine.h"
#include "platform/device/Log.h"
#include "platform/device/Utf8.h"

namespace {

constexpr size_t kReadPerPoll = 64 * 1024;    ///< bytes taken from the socket per frame at most
constexpr size_t kMaxOutbox = 1024 * 1024;    ///< unsent bytes kept while the host is not reading
constexpr size_t kQuoteBytes = 80;            ///< how much of a bad line the log shows

struct Connection {
    int fd = -1;
    std::string inbox;          ///< the line being received
    bool discarding = false;    ///< the current line is too long: skip to its end
    std::string outbox;         ///< bytes not yet taken by the host
    bool outboxFullLogged = false;
    bool transportInstalled = false;
    unsigned hookToken = 0;     ///< only the hook installed by the latest Connect polls
    HostConnection::MessageHandler handler;
};

Connection& C() {
    static Connection c;
    return c;
}

/// A short, printable piece of a line for the log (never splits a character).
std::string Quote(const std::string& line) {
    std::string s = Utf8::Sanitize(line);
    if (s.size() > kQuoteBytes) {
        size_t cut = kQuoteBytes;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) cut--;
        s = s.substr(0, cut) + "...";
    }
    return "\"" + s + "\"";
}

/// Ends the connection. The bridge transport is left in place (this may run inside it) and taken
/// off at the next poll or disconnect; it sends nothing once the socket is gone.
void CloseSocket(const std::string& why) {
    Connection& c = C();
    if (c.fd < 0) return;
    ::close(c.fd);
    c.fd = -1;
    c.inbox.clear();
    c.outbox.clear();
    c.discarding = false;
    if (!why.empty()) Debug::LogWarning("host: " + why + "; going on without a host");
}

void RemoveTransport() {
    if (!C().transportInstalled) return;
    C().transportInstalled = false;
    HostBridge::SetTransport(nullptr);
}

/// Sends as much of the outbox as the socket takes now.
void Flush() {
    Connection& c = C();
    while (c.fd >= 0 && !c.outbox.empty()) {
        ssize_t n = ::send(c.fd, c.outbox.data(), c.outbox.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.outbox.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            CloseSocket(std::string("the connection to the host failed (") + std::strerror(errno) + ")");
            return;
        }
    }
}

/// One outgoing bridge text as one line.
void SendText(const std::string& text) {
    Connection& c = C();
    if (c.fd < 0) return;
    std::string line = Utf8::Sanitize(text);
    for (char& ch : line)
        if (ch == '\n' || ch == '\r') ch = ' ';
    line += '\n';
    if (c.outbox.size() + line.size() > kMaxOutbox) {
        if (!c.outboxFullLogged) Debug::LogWarning("host: the host is not reading; dropping texts for it");
        c.outboxFullLogged = true;
        return;
    }
    c.outboxFullLogged = false;
    c.outbox += line;
    Flush();
}

void HandleLine(const std::string& line) {
    if (line.empty()) return;
    if (!Utf8::IsValid(line)) {
        Debug::LogWarning("host: ignored a line that is not valid UTF-8: " + Quote(line));
        return;
    }
    size_t space = line.find(' ');
    std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (verb == "grant") {
        if (rest.empty()) {
            Debug::LogWarning("host: ignored a grant without a reward key");
            return;
        }
        HostBridge::ReportGranted(rest);
    } else if (verb == "call") {
        size_t opEnd = rest.find(' ');
        std::string op = rest.substr(0, opEnd);
        std::string arg = opEnd == std::string::npos ? std::string() : rest.substr(opEnd + 1);
        if (op.empty()) {
            Debug::LogWarning("host: ignored a call without an operation: " + Quote(line));
            return;
        }
        if (!C().handler) {
            Debug::LogWarning("host: no receiver for the message " + Quote(op));
            return;
        }
        try {
            C().handler(op, arg);
        } catch (const std::exception& e) {
            Debug::LogError("host: the message " + Quote(op) + " failed: " + e.what());
        }
    } else {
        Debug::LogWarning("host: ignored an unknown message: " + Quote(line));
    }
}

void LogTooLong() {
    Debug::LogWarning("host: ignored a line longer than " + std::to_string(HostConnection::kMaxLineBytes) + " bytes");
}

/// Splits received bytes into lines; too long ones are dropped as they arrive.
void Receive(const char* data, size_t size, std::vector<std::string>& lines) {
    Connection& c = C();
    for (size_t i = 0; i < size;) {
        const char* nl = static_cast<const char*>(std::memchr(data + i, '\n', size - i));
        size_t end = nl ? static_cast<size_t>(nl - data) : size;
        if (!c.discarding) {
            c.inbox.append(data + i, end - i);
            // one byte of slack for a "\r" before the line end
            if (c.inbox.size() > HostConnection::kMaxLineBytes + 1) {
                LogTooLong();
                c.inbox.clear();
                c.discarding = true;
            }
        }
        if (!nl) break;
        if (!c.discarding) {
            if (!c.inbox.empty() && c.inbox.back() == '\r') c.inbox.pop_back();
            if (c.inbox.size() > HostConnection::kMaxLineBytes)
                LogTooLong();
            else
                lines.push_back(std::move(c.inbox));
        }
        c.inbox.clear();
        c.discarding = false;
        i = end + 1;
    }
}

} // namespace

namespace HostConnection {

bool Connect(Engine& engine, const std::string& path, std::string& error) {
    if (IsConnected() || C().transportInstalled) Disconnect();
    sockaddr_un addr{};
    if (path.empty()) {
        error = "no socket path given";
        return false;
    }
    if (path.find('\0') != std::string::npos || path.size() >= sizeof(addr.sun_path)) {
        error = "the socket path must be at most " + std::to_string(sizeof(addr.sun_path) - 1) + " bytes";
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot open a local socket: ") + std::strerror(errno);
        return false;
    }
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        error = "cannot connect to the host at " + path + ": " +
                (errno == EAGAIN ? std::string("the host is not accepting connections") : std::strerror(errno));
        ::close(fd);
        return false;
    }

    Connection& c = C();
    c.fd = fd;
    c.outboxFullLogged = false;
    HostBridge::SetTransport(SendText);
    c.transportInstalled = true;
    unsigned token = ++c.hookToken;
    engine.AddInputHook([token] {
        if (token == C().hookToken) Poll();
    });
    Debug::Log("host: connected to " + path);
    return true;
}

void SetMessageHandler(MessageHandler handler) { C().handler = std::move(handler); }

bool IsConnected() { return C().fd >= 0; }

void Poll() {
    Connection& c = C();
    if (c.fd < 0) {
        RemoveTransport();
        return;
    }
    Flush();

    std::vector<std::string> lines;
    bool closed = false; // the host hung up
    bool reset = false;
    std::string failure;
    char buf[4096];
    size_t taken = 0;
    while (taken < kReadPerPoll) {
        ssize_t n = ::recv(c.fd, buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0) {
            Receive(buf, static_cast<size_t>(n), lines);
            taken += static_cast<size_t>(n);
        } else if (n == 0) {
            closed = true;
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            closed = reset; // after a reset nothing more will come
            break;
        } else if (errno == ECONNRESET && !reset) {
            // A host that hangs up without reading everything we sent resets the connection;
            // what it wrote before that may still be waiting, so read on.
            reset = true;
        } else {
            failure = std::string("the connection to the host failed (") + std::strerror(errno) + ")";
            break;
        }
    }
    // A last line without its line end still counts when the host hangs up after it.
    if (closed && !c.discarding && !c.inbox.empty()) {
        if (c.inbox.back() == '\r') c.inbox.pop_back();
        lines.push_back(std::move(c.inbox));
        c.inbox.clear();
    }

    for (const std::string& line : lines) HandleLine(line);

    if (closed) CloseSocket("the host closed the connection");
    else if (!failure.empty()) CloseSocket(failure);
    if (c.fd < 0) RemoveTransport();
}

void Disconnect() {
    CloseSocket("");
    RemoveTransport();
    ++C().hookToken;
}

void Feed(const char* data, size_t size) {
    std::vector<std::string> lines;
    Receive(data, size, lines);
    for (const std::string& line : lines) HandleLine(line);
}

} // namespace HostConnection
